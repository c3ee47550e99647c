#include "core/kinds/memory.h"

namespace citrelle {

const Output* THIMemory::step(std::uint16_t port, TData& d) {
    // The common store, one value without a text or a font, all inline; the
    // item goes on as it came.
    if (port == In::store && !source.joined() && !d.next && current_.setPlainFront(d)) {
        stored_ = true;
        return &changed;
    }
    return change(port, d);
}

const Output* THIMemory::change(std::uint16_t port, TData& d) {
    switch (port) {
    case In::store:
        if (source.joined()) {
            current_ = readAny(d, source);
            d = current_;
        } else {
            // The front of the incoming item is the new value, and the item
            // goes on as that value alone: one copy (a long text is shared
            // until one side writes), and the rest of the item dropped.
            current_.setFront(d);
            if (d.next) d.next.reset();
        }
        stored_ = true;
        break;
    case In::reset:
        stored_ = false;
        current_.clear();
        d = Initial;
        break;
    default:
        return nullptr;
    }
    return &changed;
}

void THIMemory::get(std::uint16_t port, TData& out) {
    if (port == Get::value) {
        out = current();
    } else {
        out = TData::breakItem();
    }
}

}  // namespace citrelle
