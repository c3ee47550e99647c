#include "core/kinds/index_to_chanel.h"

namespace citrelle {

void THIIndexToChanel::work(std::uint16_t, TData& d) {
    std::int32_t idx = readInteger(d, index);
    TData v = readAny(d, value, Value);
    if (idx < 0 || static_cast<std::size_t>(idx) >= outputs.size()) return;
    d = std::move(v);
    forward(outputs[idx], d);
}

}  // namespace citrelle
