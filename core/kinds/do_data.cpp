/*
 * Swaps the incoming item's value for a chosen one.
 */
#include "core/kinds/do_data.h"

namespace citrelle {

const Output* THIDoData::step(std::uint16_t, TData& d) {
    // Otherwise readAny() could fall back on the incoming value.
    d.clear();
    d = readAny(d, value, Value);
    return &out;
}

}  // namespace citrelle
