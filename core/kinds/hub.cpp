#include "core/kinds/hub.h"

namespace citrelle {

namespace {

// Every joined output from `out` on but the last fires in order, each with a
// copy of the item, as a branch may consume or rewrite its item and the next
// one still gets the original; the last one is returned, to take the item
// itself, as no one needs it after. Out of line, so a hub with one branch
// needs no stack frame.
[[gnu::noinline]] const Output* fireBranches(const Output* out, const Output* end, TData& d) {
    const Output* pending = nullptr;
    for (; out != end; ++out) {
        if (!out->joined()) continue;
        if (pending) {
            TData copy = d;
            fire(*pending, copy);
        }
        pending = out;
    }
    return pending;
}

}  // namespace

const Output* THIHub::step(std::uint16_t, TData& d) {
    // The slot passed on is found from the hub's own address, not from a
    // value loaded first, so the next hop does not wait for a load.
    const Output* const end = outputs.end();
    const Output* first = outputs.begin();
    while (first != end && !first->joined()) ++first;
    if (first == end) return nullptr;
    for (const Output* out = first + 1; out != end; ++out) {
        if (out->joined()) return fireBranches(first, end, d);
    }
    return first;
}

}  // namespace citrelle
