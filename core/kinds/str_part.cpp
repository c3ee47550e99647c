/*
 * Splits a text in two around a separator character and fires both halves in order.
 */
#include "core/kinds/str_part.h"

namespace citrelle {

void THIStrPart::work(std::uint16_t, TData& d) {
    if (Separator.empty()) return;
    std::string s = readText(d, text);
    if (s.find(Separator) == std::string::npos) {
        d = TData::of(std::move(s));
        forward(missing, d);
        return;
    }
    std::size_t cut = s.find(Separator[0]);
    // Stored before anything fires, so a read made from the before branch already gets the new
    // part.
    lastBefore_ = s.substr(0, cut);
    fireText(before, lastBefore_);
    d = TData::of(s.substr(cut + 1));
    forward(after, d);
}

void THIStrPart::get(std::uint16_t port, TData& out) {
    if (port == Get::lastBefore) {
        out = TData::of(lastBefore_);
    } else {
        out = TData::breakItem();
    }
}

}  // namespace citrelle
