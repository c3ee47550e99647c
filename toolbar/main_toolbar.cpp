/*
 * Puts a panel on the main window, hosts the tab strip inside it and joins the two sets of ports,
 * so that tab choices go down and the strip's events come up.
 */
#include "toolbar/main_toolbar.h"

#include "core/win/panel.h"
#include "core/wiring.h"
#include "quotes/quote_source.h"
#include "toolbar/tab_strip.h"

namespace citrelle {

TClassChildPanelEx_DD1208::TClassChildPanelEx_DD1208(Win& parent) : Container(In::count, Get::count) {
    Wiring wire(*this);
    panel_ = &make<THIPanel>(parent, WinSettings{.Left = 0, .Top = 0, .Width = 627, .Height = 24, .Align = align::Top,
                                                 .Color = webColor(0xFFFBF0)});
    strip_ = &make<MultiElement>(hostFor<TabStrip>);
    strip_->create<TabStrip>(*panel_);

    link(ports().outputs[In::chooseTab], *strip_, TabStrip::In::choose);
    // The two Out enums number the same events differently, abyssTab being 8 in the strip and 7
    // here, so they are joined one by one by name.
    auto& from = strip_->outputs;
    link(from[TabStrip::Out::favouritesTab], ports(), Out::favouritesTab);
    link(from[TabStrip::Out::abyssTab], ports(), Out::abyssTab);
    link(from[TabStrip::Out::randomTab], ports(), Out::randomTab);
    link(from[TabStrip::Out::approvedTab], wire.sendInt(Source::approved, {ports(), Out::approvedTab}));
    link(from[TabStrip::Out::fontPicked], ports(), Out::fontPicked);
    link(from[TabStrip::Out::sourceChosen], ports(), Out::hideFavourites);
}

}  // namespace citrelle
