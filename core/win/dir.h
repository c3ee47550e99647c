// The program folder as a data output.
#pragma once

#include "core/element.h"

namespace citrelle {

class THIDir : public Element {
public:
    struct Get {
        enum : std::uint16_t { path = 0 };
    };
    // The folder of the running executable with a trailing backslash.
    void get(std::uint16_t port, TData& out) override;
};

}  // namespace citrelle
