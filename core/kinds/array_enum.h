// Walks through all elements of an array (the `array` data output of a string list).
#pragma once

#include "core/element.h"

namespace citrelle {

class THIArrayEnum : public Element {
public:
    // From the last element down to the first.
    bool Backward = false;

    DataInput array;
    Output item;  // each element, in its own item
    Output end;   // NULL, after the last element

    // Input 0, enumerate: fires `item` for every element that can be read,
    // from the first (or, `Backward`, the last) on, then `end`. Each step asks
    // the array again, so a chain that shortens the list ends the walk early
    // instead of reading past its end. Without an array nothing happens at all.
    void work(std::uint16_t port, TData& d) override;
};

}  // namespace citrelle
