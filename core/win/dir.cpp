/*
 * Answers the path output from dataFolder(); other ports go to Element.
 */
#include "core/win/dir.h"

#include "core/win/data_folder.h"

namespace citrelle {

void THIDir::get(std::uint16_t port, TData& out) {
    if (port == Get::path) out = TData::of(dataFolder());
    else Element::get(port, out);
}

}  // namespace citrelle
