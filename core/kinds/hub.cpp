#include "core/kinds/hub.h"

namespace citrelle {

void THIHub::work(std::uint16_t, TData& d) {
    std::size_t last = outputs.size();
    while (last > 0 && !outputs[last - 1].joined()) --last;
    if (last == 0) return;
    // A branch may consume or rewrite its item; the next one still gets the
    // original, and the last one takes the original itself.
    for (std::size_t i = 0; i + 1 < last; ++i) {
        if (!outputs[i].joined()) continue;
        TData copy = d;
        fire(outputs[i], copy);
    }
    forward(outputs[last - 1], d);
}

}  // namespace citrelle
