#include "core/kinds/block_find.h"

namespace citrelle {

void THIBlockFind::work(std::uint16_t port, TData& d) {
    if (port != 0) return;
    std::string t = readText(d, text);
    const std::size_t startLength = StartMarker.size();
    const std::size_t endLength = EndMarker.size();
    std::size_t s = StartMarker.empty() ? std::string::npos : t.find(StartMarker);
    while (s != std::string::npos) {
        const std::size_t inner = s + startLength;
        const std::size_t e = EndMarker.empty() ? std::string::npos : t.find(EndMarker, inner);
        if (e == std::string::npos) break;

        const std::size_t blockBegin = IncludeMarkers ? s : inner;
        const std::size_t blockEnd = IncludeMarkers ? e + endLength : e;
        fireText(found, t.substr(blockBegin, blockEnd - blockBegin));

        std::size_t next = e + endLength;
        if (Cut) {
            t.replace(blockBegin, blockEnd - blockBegin, Replacement);
            next = blockBegin + Replacement.size();
        }
        s = t.find(StartMarker, next);
    }
    fireText(finished, std::move(t));
}

}  // namespace citrelle
