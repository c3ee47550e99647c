#include "core/win/dir.h"

#include "core/win/file_io.h"

namespace citrelle {

void THIDir::get(std::uint16_t port, TData& out) {
    if (port == Get::path) out = TData::of(programFolder());
    else Element::get(port, out);
}

}  // namespace citrelle
