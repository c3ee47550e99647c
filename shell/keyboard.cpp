// The main window's shortcut keys joined to what they stand for: Ctrl+1 to
// Ctrl+4 choose the source tabs left to right, Ctrl+F opens the favourites
// (unless shown) and puts the focus in their search field, Ctrl+H opens the
// history view, Esc leaves it, or else hides the window into the tray as the
// minimise does, F1 shows the about box. Next,
// previous and add to the favourites read their buttons' handles, so that a
// key acts only while its button can be clicked.
#include "core/kinds/if_else.h"
#include "core/win/main_form.h"
#include "core/win/tray_icon.h"
#include "favourites/favourites_store_ports.h"
#include "history/history_view.h"
#include "panels/header_panel.h"
#include "panels/navigation_bar.h"
#include "shell/root_units.h"
#include "toolbar/main_toolbar_ports.h"
#include "toolbar/tab_strip.h"

namespace citrelle {

void joinKeyboard(Wiring& wire, const RootWindows& windows, const Tray& tray) {
    using Favourites = FavouritesStorePorts;
    THIMainForm& form = windows.form;
    const Port chooseTab{windows.mainToolbar, MainToolbarPorts::In::chooseTab};

    link(form.nextButton, windows.navigationBar, NavigationBar::Get::nextButton);
    link(form.previousButton, windows.navigationBar, NavigationBar::Get::previousButton);
    link(form.addButton, windows.navigationBar, NavigationBar::Get::addButton);

    link(form.approvedTab, wire.sendInt(TabStrip::approved, chooseTab));
    link(form.abyssTab, wire.sendInt(TabStrip::abyss, chooseTab));
    link(form.bestTab, wire.sendInt(TabStrip::random, chooseTab));
    link(form.favouritesTab, wire.sendInt(TabStrip::favourites, chooseTab));

    // The favourites tab toggles: it is chosen only while they are hidden.
    auto& hidden = wire.make<THIIf_else>();
    hidden.Second = TData::of(0);
    link(hidden.first, windows.favourites, Favourites::Get::shown);
    link(hidden.yes, wire.sendInt(TabStrip::favourites, chooseTab));
    link(form.searchFavourites, wire.fanOut({hidden, {windows.favourites, Favourites::In::search}}));

    link(form.history, openHistory(wire, windows));
    // Esc leaves the history view for the source on display; elsewhere it hides the window.
    auto& historyShown = wire.make<THIIf_else>();
    historyShown.Second = TData::of(1);
    link(historyShown.first, windows.history, HistoryViewPorts::Get::shown);
    link(historyShown.yes, windows.history, HistoryViewPorts::In::back);
    link(historyShown.no, tray.icon, THITrayIcon::In::hide);
    link(form.toTray, historyShown);
    link(form.about, windows.headerPanel, HeaderPanel::In::about);
}

}  // namespace citrelle
