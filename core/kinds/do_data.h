#pragma once

#include "core/element.h"

namespace citrelle {

// Turns an event into the sending of a chosen value: the incoming item is
// dropped and `out` fires with `value`'s answer, else `Value`, else NULL.
class THIDoData : public ForwardingElement {
public:
    TData Value;

    DataInput value;
    Output out;

    const Output* step(std::uint16_t port, TData& d) override;
};

}  // namespace citrelle
