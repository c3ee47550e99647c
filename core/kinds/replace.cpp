#include "core/kinds/replace.h"

#include "core/text_finder.h"

namespace citrelle {

void THIReplace::work(std::uint16_t port, TData& d) {
    if (port != 0) return;
    const DataInput none;
    std::string t = readText(d, text);
    // The two settings follow the reading rule too, after the text: an unset one
    // takes the item's next value.
    const std::string f = readText(d, none, Find);
    const std::string w = readText(d, none, ReplaceWith);
    // An empty pattern would match everywhere and never advance.
    if (!t.empty() && !f.empty()) {
        const TextFinder pattern(f);
        std::string out;
        out.reserve(t.size());
        std::size_t from = 0;
        for (std::size_t at = pattern.find(t); at != std::string::npos; at = pattern.find(t, from)) {
            out.append(t, from, at - from);
            out += w;
            from = at + f.size();
        }
        out.append(t, from, std::string::npos);
        t = std::move(out);
    }
    fireText(result, std::move(t));
}

}  // namespace citrelle
