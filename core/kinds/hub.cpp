#include "core/kinds/hub.h"

namespace citrelle {

namespace {

// A branch may consume or rewrite its item; the next one still gets the original.
[[gnu::noinline]] void fireCopy(const Output& out, const TData& d) {
    TData copy = d;
    fire(out, copy);
}

}  // namespace

void THIHub::work(std::uint16_t, TData& d) {
    // Each joined output fires once the next joined one is found; the last
    // takes the incoming item itself, as no one needs it after.
    const Output* pending = nullptr;
    for (const Output& out : outputs) {
        if (!out.joined()) continue;
        if (pending) fireCopy(*pending, d);
        pending = &out;
    }
    if (pending) forward(*pending, d);
}

}  // namespace citrelle
