#pragma once

#include <vector>

#include "core/element.h"

namespace citrelle {

// Dispatches on a number: fires output `index` with `value` (or `Value`);
// an index outside 0..n-1 fires nothing. Unjoined, both come from the
// incoming item, index first.
class THIIndexToChanel : public ForwardingElement {
public:
    explicit THIIndexToChanel(int outputs) : outputs(outputs) {}

    TData Value;

    DataInput index;
    DataInput value;
    std::vector<Output> outputs;

    const Output* step(std::uint16_t port, TData& d) override;
};

}  // namespace citrelle
