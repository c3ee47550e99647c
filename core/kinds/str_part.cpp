#include "core/kinds/str_part.h"

namespace citrelle {

void THIStrPart::work(std::uint16_t, TData& d) {
    if (Separator.empty()) return;
    std::string s = readText(d, text);
    if (s.find(Separator) == std::string::npos) {
        fireText(missing, std::move(s));
        return;
    }
    std::size_t cut = s.find(Separator[0]);
    lastBefore_ = s.substr(0, cut);
    fireText(before, lastBefore_);
    fireText(after, s.substr(cut + 1));
}

void THIStrPart::get(std::uint16_t port, TData& out) {
    if (port == Get::lastBefore) {
        out = TData::of(lastBefore_);
    } else {
        out = TData::breakItem();
    }
}

}  // namespace citrelle
