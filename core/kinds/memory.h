#pragma once

#include "core/element.h"

namespace citrelle {

// Holds one value. It starts as `Initial` and returns to it on reset.
class THIMemory : public ForwardingElement {
public:
    struct In {
        enum : std::uint16_t { store = 0, reset = 1 };
    };
    struct Get {
        enum : std::uint16_t { value = 0 };
    };

    TData Initial;

    DataInput source;
    Output changed;

    // store: the value from `source`, else the front of the item (consumed);
    // reset: back to `Initial`. Both pass the new value on through `changed`.
    const Output* step(std::uint16_t port, TData& d) override;
    // `value`: a copy of the current value.
    void get(std::uint16_t port, TData& out) override;

private:
    // Every change but the common store: the new value goes into `d`, which
    // goes on through `changed`. Out of line, so the common store needs no
    // stack frame.
    [[gnu::noinline]] const Output* change(std::uint16_t port, TData& d);
    const TData& current() const { return stored_ ? current_ : Initial; }

    // Until the first store the current value is `Initial`, which is set after construction.
    bool stored_ = false;
    TData current_;
};

}  // namespace citrelle
