// Window chores on a window named by its handle.
#pragma once

#include "core/element.h"

namespace citrelle {

class THIWinTools : public Element {
public:
    struct In {
        enum : std::uint16_t { repaint = 4 };
    };

    DataInput handle;

    // repaint: the whole window named by `handle` is drawn again, background included.
    void work(std::uint16_t port, TData& d) override;
};

}  // namespace citrelle
