#include "favourites/quote_added_notice.h"

#include "core/win/label.h"
#include "core/win/panel.h"
#include "core/win/timer.h"
#include "core/wiring.h"

namespace citrelle {

TClassChildPanelEx_D6D014::TClassChildPanelEx_D6D014(Win& parent) : Container(In::count, Get::count) {
    Wiring wire(*this);
    panel_ = &make<THIPanel>(parent,
                             WinSettings{.Left = 50, .Top = 115, .Width = 268, .Height = 40,
                                         .Color = webColor(0xA6CAF0)},
                             PanelSettings{.BevelOuter = bevel::None, .BevelInner = bevel::Raised, .BevelWidth = 1,
                                           .BorderWidth = 1});
    label_ = &make<THILabel>(*panel_,
                             WinSettings{.Left = 1, .Top = 1, .Width = 266, .Height = 38, .Align = align::Client,
                                         .Color = webColor(0xFFEBD5),
                                         .Font = FontInfo{"Times New Roman", 22, 2, webColor(0x000000), 204}},
                             LabelSettings{.Caption = "Цитата добавлена", .Alignment = alignment::Center});
    timer_ = &make<THITimer>(TimerSettings{.Interval = kShownMs, .Enabled = false, .AutoStop = 1});

    link(ports().outputs[In::show], wire.fanOut({
        {*panel_, THIPanel::In::raise},
        {*timer_, THITimer::In::start},
    }));
    link(timer_->stopped, *panel_, THIPanel::In::lower);
}

}  // namespace citrelle
