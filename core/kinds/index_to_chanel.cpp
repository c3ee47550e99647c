/*
 * Picks one of several outputs by a number and hands it the value as its item.
 */
#include "core/kinds/index_to_chanel.h"

namespace citrelle {

const Output* THIIndexToChanel::step(std::uint16_t, TData& d) {
    std::int32_t idx = readInteger(d, index);
    TData v = readAny(d, value, Value);
    // The value is read even when the index then selects no output.
    if (idx < 0 || static_cast<std::size_t>(idx) >= outputs.size()) return nullptr;
    d = std::move(v);
    return &outputs[idx];
}

}  // namespace citrelle
