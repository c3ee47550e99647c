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
    // An empty pattern would match everywhere and never advance.
    const TextFinder pattern(f);
    const std::string_view in = t;
    std::size_t at = pattern.find(in);
    // A text without the pattern goes on as it came, sharing its bytes.
    if (at != std::string_view::npos) {
        std::string out;
        out.reserve(in.size());
        std::size_t from = 0;
        for (; at != std::string_view::npos; at = pattern.find(in, from)) {
            out.append(in, from, at - from);
            out += w;
            from = at + f.size();
        }
        out.append(in, from, std::string_view::npos);
        t = std::move(out);
    }
    fireText(result, std::move(t));
}

}  // namespace citrelle
