#include "core/kinds/replace.h"

#include "core/text_finder.h"

namespace citrelle {

void THIReplace::work(std::uint16_t port, TData& d) {
    if (port != 0) return;
    const DataInput none;
    SharedText t = readSharedText(d, text);
    // The two settings follow the reading rule too, after the text: an unset one
    // takes the item's next value.
    const std::string f = readText(d, none, Find);
    const std::string w = readText(d, none, ReplaceWith);
    // An empty pattern would match everywhere and never advance: it matches nothing.
    // A text without the pattern goes on as it came, sharing its bytes.
    if (auto replaced = TextFinder(f).replaceAll(t, w)) t = std::move(*replaced);
    fireText(result, std::move(t));
}

}  // namespace citrelle
