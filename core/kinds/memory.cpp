#include "core/kinds/memory.h"

namespace citrelle {

void THIMemory::work(std::uint16_t port, TData& d) {
    switch (port) {
    case In::store:
        current_ = readAny(d, source);
        stored_ = true;
        break;
    case In::reset:
        stored_ = false;
        current_.clear();
        break;
    default:
        return;
    }
    d = current();
    forward(changed, d);
}

void THIMemory::get(std::uint16_t port, TData& out) {
    if (port == Get::value) {
        out = current();
    } else {
        out = TData::breakItem();
    }
}

}  // namespace citrelle
