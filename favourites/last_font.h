// A panel's last font, for its memo made later.
#pragma once

#include "core/element.h"

namespace citrelle {

// The last font applied to a panel, kept for a memo made later (the memo
// itself takes fonts only): the favourites' and the history's.
class LastFont final : public Element {
public:
    struct In {
        enum : std::uint16_t { font = 0 };
    };
    struct Get {
        enum : std::uint16_t { font = 0 };
    };
    void work(std::uint16_t port, TData& d) override {
        if (port == In::font && d.type == DataType::Font) font_ = d;
    }
    void get(std::uint16_t port, TData& out) override {
        if (port == Get::font) out = font_;
        else Element::get(port, out);
    }

private:
    TData font_;
};

}  // namespace citrelle
