// Copying the quote on display: Ctrl+C in the main window and the tray menu's
// "Копировать" put its text on the clipboard, with a line of its number and
// its page on the quote site. While the favourites are shown, they copy the
// selected favourite, as their menu's "Копировать" does.
#include "core/kinds/if_else.h"
#include "core/kinds/memory.h"
#include "core/win/clipboard.h"
#include "core/win/main_form.h"
#include "core/win/memo.h"
#include "favourites/favourites_store_ports.h"
#include "history/history_view.h"
#include "panels/navigation_bar.h"
#include "quotes/quote_copy.h"
#include "shell/root_units.h"

namespace citrelle {

QuoteCopy makeQuoteCopy(Wiring& wire, const RootWindows& windows, const ProgramSettings& settings) {
    const Port viewText{windows.quoteView, THIMemo::Get::text};

    // The view's text as each quote came. A message shown since (loading, a
    // failure) has replaced it: then there is no quote to copy. Before the
    // first quote the memory holds nothing, which no text equals.
    auto& shownQuote = wire.make<THIMemory>();
    auto& quoteShown = wire.fanOut({wire.sendValueOf(viewText, {shownQuote, THIMemory::In::store})});
    auto& stillShown = wire.make<THIIf_else>();
    link(stillShown.first, shownQuote, THIMemory::Get::value);
    link(stillShown.second, viewText);

    auto& clipboard = wire.make<THIClipboard>(windows.form);
    auto copier = [&](const Port& text, const Port& number) -> THIQuoteCopy& {
        auto& copied = wire.make<THIQuoteCopy>();
        copied.SiteUrl = settings.siteUrl;
        link(copied.text, text);
        link(copied.number, number);
        link(copied.result, clipboard, THIClipboard::In::copy);
        return copied;
    };
    link(stillShown.yes, copier(viewText, {windows.navigationBar, NavigationBar::Get::currentNumber}));
    MultiElement& favourites = windows.favourites;
    link(favourites.outputs[FavouritesStorePorts::Out::copyQuote],
         copier({favourites, FavouritesStorePorts::Get::copiedText},
                {favourites, FavouritesStorePorts::Get::copiedNumber}));

    // The favourites lie over the quote view while shown.
    auto& favouritesShown = wire.make<THIIf_else>();
    favouritesShown.Second = TData::of(1);
    link(favouritesShown.first, favourites, FavouritesStorePorts::Get::shown);
    link(favouritesShown.yes, favourites, FavouritesStorePorts::In::copy);
    link(favouritesShown.no, stillShown);
    // So does the history view, which copies its selected quote.
    MultiElement& history = windows.history;
    link(history.outputs[HistoryViewPorts::Out::copyQuote],
         copier({history, HistoryViewPorts::Get::copiedText}, {history, HistoryViewPorts::Get::copiedNumber}));
    auto& historyShown = wire.make<THIIf_else>();
    historyShown.Second = TData::of(1);
    link(historyShown.first, history, HistoryViewPorts::Get::shown);
    link(historyShown.yes, history, HistoryViewPorts::In::copy);
    link(historyShown.no, favouritesShown);
    auto& copy = wire.fanOut({historyShown});
    link(windows.form.copy, copy);
    return {copy, quoteShown};
}

}  // namespace citrelle
