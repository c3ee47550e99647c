#pragma once

#include <vector>

#include "core/element.h"

namespace citrelle {

// Fan-out of an event: every input fires outputs 0..n-1 in order, each with
// its own copy of the incoming item.
class THIHub : public Element {
public:
    explicit THIHub(int outputs) : outputs(outputs) {}

    std::vector<Output> outputs;

    void work(std::uint16_t port, TData& d) override;
};

}  // namespace citrelle
