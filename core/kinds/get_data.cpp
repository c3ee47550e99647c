/*
 * Passes each data request on to source, whatever the port.
 */
#include "core/kinds/get_data.h"

namespace citrelle {

void THIGetData::get(std::uint16_t, TData& out) {
    read(source, out);
}

}  // namespace citrelle
