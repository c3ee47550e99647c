#include "core/kinds/memory.h"

namespace citrelle {

void THIMemory::work(std::uint16_t port, TData& d) {
    if (port == In::store && !source.joined()) {
        // The front of the incoming item is the new value, and the item goes
        // on as that value alone: one copy (a long text is shared until one
        // side writes), and the rest of the item dropped.
        current_.setFront(d);
        if (d.next) d.next.reset();
        stored_ = true;
    } else if (!change(port, d)) {
        return;
    }
    forward(changed, d);
}

bool THIMemory::change(std::uint16_t port, TData& d) {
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
        return false;
    }
    d = current();
    return true;
}

void THIMemory::get(std::uint16_t port, TData& out) {
    if (port == Get::value) {
        out = current();
    } else {
        out = TData::breakItem();
    }
}

}  // namespace citrelle
