#include "favourites/quote_added_notice.h"

#include "core/win/label.h"
#include "core/win/panel.h"
#include "core/win/timer.h"
#include "core/wiring.h"

namespace citrelle {

namespace {

// The steps on the panel: `raise` makes it first when it is not made yet;
// `lower` leaves a panel never made as it is.
class PanelSteps final : public Element {
public:
    struct In {
        enum : std::uint16_t { raise = 0, lower = 1 };
    };
    explicit PanelSteps(QuoteAddedNotice& notice) : notice_(notice) {}

    void work(std::uint16_t port, TData& d) override {
        if (port == In::raise) notice_.panel().work(THIPanel::In::raise, d);
        else if (THIPanel* panel = notice_.panelIfMade()) panel->work(THIPanel::In::lower, d);
    }

private:
    QuoteAddedNotice& notice_;
};

}  // namespace

TClassChildPanelEx_D6D014::TClassChildPanelEx_D6D014(Win& parent) : Container(In::count, Get::count), parent_(parent) {
    Wiring wire(*this);
    timer_ = &make<THITimer>(TimerSettings{.Interval = kShownMs, .Enabled = false, .AutoStop = 1});
    auto& steps = make<PanelSteps>(*this);

    link(ports().outputs[In::show], wire.fanOut({
        {steps, PanelSteps::In::raise},
        {*timer_, THITimer::In::start},
    }));
    link(timer_->stopped, steps, PanelSteps::In::lower);
}

THIPanel& TClassChildPanelEx_D6D014::panel() {
    if (!panel_) makePanel();
    return *panel_;
}

// Up for a second after an add, if ever: at start it would only cost the launch.
void TClassChildPanelEx_D6D014::makePanel() {
    panel_ = &make<THIPanel>(parent_,
                             WinSettings{.Left = 50, .Top = 115, .Width = 268, .Height = 40,
                                         .Color = webColor(0xA6CAF0)},
                             PanelSettings{.BevelOuter = bevel::None, .BevelInner = bevel::Raised, .BevelWidth = 1,
                                           .BorderWidth = 1});
    label_ = &make<THILabel>(*panel_,
                             WinSettings{.Left = 1, .Top = 1, .Width = 266, .Height = 38, .Align = align::Client,
                                         .Color = webColor(0xFFEBD5),
                                         .Font = FontInfo{"Times New Roman", 22, 2, webColor(0x000000), 204}},
                             LabelSettings{.Caption = "Цитата добавлена", .Alignment = alignment::Center});
    // Behind every sibling, as it lies until shown.
    TData none;
    panel_->work(THIPanel::In::lower, none);
}

}  // namespace citrelle
