#include "core/kinds/hub.h"

namespace citrelle {

namespace {

// Every joined output from `out` on but the last fires in order, each with a
// copy of the item, as a branch may consume or rewrite its item and the next
// one still gets the original; the last one is returned, to take the item
// itself, as no one needs it after. Out of line, so a hub with one output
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
    // The only output takes the item itself; the firing loop passes it on
    // only when that output is joined.
    if (outputs.size() == 1) return outputs.begin();
    return fireBranches(outputs.begin(), outputs.end(), d);
}

}  // namespace citrelle
