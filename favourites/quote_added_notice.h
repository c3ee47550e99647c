// The quote-added notice: "Цитата добавлена" over the quote view for a second.
// Its panel lies behind every other window of the main window; showing it
// raises the panel to the top, and the timer's one tick lowers it to the
// bottom again. A second show while it is up leaves the running second as it is.
// The panel's windows are made on the first show (or the first call of an
// accessor below), at the bottom of the stacking order, where a panel made
// right after the main window would lie.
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

    THIPanel& panel();
    THIPanel* panelIfMade() { return panel_; }
    THILabel& label() { panel(); return *label_; }
    THITimer& timer() { return *timer_; }

private:
    void makePanel();

    Win& parent_;
    THIPanel* panel_ = nullptr;
    THILabel* label_ = nullptr;
    THITimer* timer_;
};

using QuoteAddedNotice = TClassChildPanelEx_D6D014;

}  // namespace citrelle
