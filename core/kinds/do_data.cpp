#include "core/kinds/do_data.h"

namespace citrelle {

void THIDoData::work(std::uint16_t, TData& d) {
    d.clear();
    d = readAny(d, value, Value);
    forward(out, d);
}

}  // namespace citrelle
