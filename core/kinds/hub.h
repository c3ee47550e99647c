#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "core/element.h"

namespace citrelle {

// A fixed number of output slots. A few are kept in the element itself, so
// firing finds them beside the element's other fields rather than in a block
// of their own elsewhere on the heap.
class OutputList {
public:
    explicit OutputList(int count)
        : count_(static_cast<std::size_t>(count)),
          spilled_(count_ > kInline ? std::make_unique<Output[]>(count_) : nullptr) {}
    OutputList(const OutputList&) = delete;
    OutputList& operator=(const OutputList&) = delete;

    std::size_t size() const { return count_; }
    Output* data() { return count_ > kInline ? spilled_.get() : inline_.data(); }
    const Output* data() const { return count_ > kInline ? spilled_.get() : inline_.data(); }
    Output& operator[](std::size_t i) { return data()[i]; }
    const Output& operator[](std::size_t i) const { return data()[i]; }
    Output* begin() { return data(); }
    Output* end() { return data() + count_; }
    const Output* begin() const { return data(); }
    const Output* end() const { return data() + count_; }

private:
    // Up to this many outputs live in the element; more get a block of their own.
    static constexpr std::size_t kInline = 6;
    std::size_t count_;
    std::array<Output, kInline> inline_{};
    std::unique_ptr<Output[]> spilled_;
};

// Fan-out of an event: every input fires outputs 0..n-1 in order, each with
// its own copy of the incoming item.
class THIHub : public ForwardingElement {
public:
    explicit THIHub(int outputs) : outputs(outputs) {}

    OutputList outputs;

    // Fires every joined output but the last, and passes the item itself on
    // to the last.
    const Output* step(std::uint16_t port, TData& d) override;
};

}  // namespace citrelle
