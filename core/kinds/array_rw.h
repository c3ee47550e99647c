// Reads one element of an array (the `array` data output of a string list).
#pragma once

#include "core/element.h"

namespace citrelle {

class THIArrayRW : public Element {
public:
    // The index when `index` is unjoined; unset: the front of the incoming item.
    TData Index;

    DataInput array;
    DataInput index;
    Output item;

    // Input 0, read: fires `item` with the element at the index. Nothing
    // happens when `array` gives no array (the index is then not read) or the
    // element cannot be read.
    void work(std::uint16_t port, TData& d) override;
};

}  // namespace citrelle
