// The quote-added notice: "Цитата добавлена" over the quote view for a second.
// Its panel is made right after the main window, so every window made later
// lies above it; showing it raises the panel to the top, and the timer's one
// tick lowers it to the bottom again. A second show while it is up leaves the
// running second as it is.
#pragma once

#include <cstdint>

#include "core/container.h"
#include "core/win/win.h"

namespace citrelle {

class THILabel;
class THIPanel;
class THITimer;

class TClassChildPanelEx_D6D014 : public Container {
public:
    struct In {
        enum : std::uint16_t { show = 0, count = 1 };
    };
    struct Out {
        enum : std::uint16_t { count = 0 };
    };
    struct Get {
        enum : std::uint16_t { count = 0 };
    };
    static constexpr int kShownMs = 1000;

    // `parent`: the main window.
    explicit TClassChildPanelEx_D6D014(Win& parent);

    THIPanel& panel() { return *panel_; }
    THILabel& label() { return *label_; }
    THITimer& timer() { return *timer_; }

private:
    THIPanel* panel_;
    THILabel* label_;
    THITimer* timer_;
};

using QuoteAddedNotice = TClassChildPanelEx_D6D014;

}  // namespace citrelle
