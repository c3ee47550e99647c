#include "toolbar/main_toolbar.h"

#include "core/win/panel.h"
#include "core/wiring.h"
#include "toolbar/tab_strip.h"

namespace citrelle {

TClassChildPanelEx_DD1208::TClassChildPanelEx_DD1208(Win& parent) : Container(In::count, Get::count) {
    using Strip = TClassChildPanelEx_DD33B8;
    Wiring wire(*this);
    panel_ = &make<THIPanel>(parent, WinSettings{.Left = 0, .Top = 0, .Width = 627, .Height = 24, .Align = align::Top,
                                                 .Color = webColor(0xFFFBF0)});
    strip_ = &make<MultiElement>(hostFor<Strip>);
    strip_->create<Strip>(*panel_);

    link(ports().outputs[In::chooseTab], *strip_, Strip::In::choose);
    auto& from = strip_->outputs;
    link(from[Strip::Out::favouritesTab], ports(), Out::favouritesTab);
    link(from[Strip::Out::abyssTab], ports(), Out::abyssTab);
    link(from[Strip::Out::randomTab], ports(), Out::randomTab);
    link(from[Strip::Out::approvedTab], wire.sendInt(2, {ports(), Out::approvedTab}));
    link(from[Strip::Out::fontPicked], ports(), Out::fontPicked);
    link(from[Strip::Out::sourceChosen], ports(), Out::hideFavourites);
}

}  // namespace citrelle
