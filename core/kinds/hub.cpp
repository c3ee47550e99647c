#include "core/kinds/hub.h"

namespace citrelle {

namespace {

// Fires each joined output in [first, last) with a copy of `d` of its own: a
// branch may consume or rewrite its item, and the next one still gets the
// original. Kept apart so a hub that has only its last branch to fire sets up
// nothing for copies.
[[gnu::noinline]] void fireCopies(const Output* first, const Output* last, const TData& d) {
    for (const Output* out = first; out != last; ++out) {
        if (!out->joined()) continue;
        TData copy = d;
        fire(*out, copy);
    }
}

}  // namespace

void THIHub::work(std::uint16_t, TData& d) {
    const Output* first = outputs.data();
    const Output* last = first + outputs.size();
    while (last != first && !last[-1].joined()) --last;
    if (last == first) return;
    // The last branch takes the incoming item itself: no one needs it after.
    --last;
    if (last != first) fireCopies(first, last, d);
    forward(*last, d);
}

}  // namespace citrelle
