// Makes a Font item, from its setting or, when asked to, from the font dialog.
#pragma once

#include "core/element.h"

namespace citrelle {

struct FontSettings {
    FontInfo Font{"MS Sans Serif", 8, 0, 0, 1};
    bool AskUser = false;  // open the font dialog on `make`
};

class THIFont : public Element {
public:
    struct In {
        enum : std::uint16_t { make = 0 };
    };

    explicit THIFont(const FontSettings& settings = {}) : settings_(settings) {}

    Output result;  // a Font item
    DataInput size;
    DataInput color;
    DataInput name;
    DataInput style;
    DataInput charset;

    void work(std::uint16_t port, TData& d) override;

private:
    FontSettings settings_;
};

}  // namespace citrelle
