/*
 * Scans a text for pairs of markers, fires each block found, can replace it in the working text,
 * and fires that text last.
 */
#include "core/kinds/block_find.h"

#include "core/text_finder.h"

namespace citrelle {

void THIBlockFind::work(std::uint16_t port, TData& d) {
    if (port != 0) return;
    // The text is only looked at until a block is cut out of it.
    SharedText t = readSharedText(d, text);
    const std::size_t startLength = StartMarker.size();
    const std::size_t endLength = EndMarker.size();
    const TextFinder start(StartMarker);
    const TextFinder end(EndMarker);
    std::size_t s = start.find(t);
    while (s != std::string::npos) {
        const std::size_t inner = s + startLength;
        const std::size_t e = end.find(t, inner);
        // A start marker with no end marker behind it ends the search.
        if (e == std::string::npos) break;

        // With markers "<" and ">", "a<b>c" gives s 1 and e 3: the block is "b", or "<b>" with the
        // markers included.
        const std::size_t blockBegin = IncludeMarkers ? s : inner;
        const std::size_t blockEnd = IncludeMarkers ? e + endLength : e;
        if (found.joined()) fireText(found, t.substr(blockBegin, blockEnd - blockBegin));

        std::size_t next = e + endLength;
        if (Cut) {
            t.edit([&](std::string& text) { text.replace(blockBegin, blockEnd - blockBegin, Replacement); });
            // Resuming behind the replacement keeps markers inside it from being matched.
            next = blockBegin + Replacement.size();
        }
        s = start.find(t, next);
    }
    fireText(finished, std::move(t));
}

}  // namespace citrelle
