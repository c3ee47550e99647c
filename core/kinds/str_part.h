#pragma once

#include <string>

#include "core/element.h"

namespace citrelle {

// Cuts a text at the first occurrence of the separator's first character:
// fires `before` with the part in front of it, then `after` with the rest;
// a text without the separator fires `missing` with it.
class THIStrPart : public Element {
public:
    struct Get {
        enum : std::uint16_t { lastBefore = 0 };
    };

    std::string Separator;

    DataInput text;
    Output before;
    Output after;
    Output missing;

    void work(std::uint16_t port, TData& d) override;
    // `lastBefore`: the part in front of the separator of the last cut.
    void get(std::uint16_t port, TData& out) override;

private:
    std::string lastBefore_;
};

}  // namespace citrelle
