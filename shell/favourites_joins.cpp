// The root's side of the favourites: adding the quote on display, the notice
// once it is stored, a quote of the history view added, and the other source
// tabs hiding the favourites.
#include "core/kinds/format_str.h"
#include "core/kinds/stream2hex.h"
#include "core/win/main_form.h"
#include "core/win/memo.h"
#include "favourites/favourites_store_ports.h"
#include "favourites/quote_added_notice.h"
#include "history/history_view.h"
#include "panels/navigation_bar.h"
#include "shell/root_units.h"
#include "toolbar/main_toolbar_ports.h"

namespace citrelle {

void joinFavourites(Wiring& wire, const RootWindows& windows) {
    using Favourites = FavouritesStorePorts;

    // "number>hex of the view's text": the text as the view gives it, each line ending in CR LF.
    auto& hex = wire.make<THIStream2Hex>();
    link(hex.text, windows.quoteView, THIMemo::Get::text);
    auto& entryLine = wire.make<THIFormatStr>(2);
    entryLine.Mask = "%1>%2";
    link(entryLine.values[0], windows.navigationBar, NavigationBar::Get::currentNumber);
    link(hex.result, entryLine);
    link(entryLine.result, windows.favourites, Favourites::In::add);
    link(windows.navigationBar.outputs[NavigationBar::Out::add], hex);
    link(windows.form.addFavourite, hex);
    // Only an entry that reached the file is announced.
    link(windows.favourites.outputs[Favourites::Out::stored], windows.notice, QuoteAddedNotice::In::show);

    // The other source tabs hide the favourites and the history view alike.
    link(windows.mainToolbar.outputs[MainToolbarPorts::Out::hideFavourites],
         wire.fanOut({{windows.favourites, Favourites::In::hide}, {windows.history, HistoryViewPorts::In::hide}}));
    // "В избранное" of the history view.
    link(windows.history.outputs[HistoryViewPorts::Out::addFavourite], windows.favourites, Favourites::In::add);
}

}  // namespace citrelle
