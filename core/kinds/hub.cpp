#include "core/kinds/hub.h"

namespace citrelle {

void THIHub::work(std::uint16_t, TData& d) {
    for (const Output& out : outputs) {
        if (!out.joined()) continue;
        // A branch may consume or rewrite its item; the next one still gets the original.
        TData copy = d;
        fire(out, copy);
    }
}

}  // namespace citrelle
