// Reading offline: the random quotes kept in the per-user cache, and the
// notice that the quotes on display come from the cache and from when, shown
// in the header panel.
#include "core/win/file_io.h"
#include "core/win/memo.h"
#include "history/history_view.h"
#include "panels/navigation_bar.h"
#include "panels/header_panel.h"
#include "quotes/offline_cache.h"
#include "quotes/page_loader_ports.h"
#include "quotes/quote_source.h"
#include "shell/root_units.h"

namespace citrelle {

namespace {

constexpr char kRandomQuotesFile[] = "random-quotes.txt";

}  // namespace

OfflineCache makeOfflineCache(Wiring& wire, const RootWindows& windows, const QuoteCopy& copy,
                              const ProgramSettings& settings) {
    auto& randomQuotes = wire.make<THIRandomQuoteCache>();
    randomQuotes.FileName = userCacheFolder() + kRandomQuotesFile;
    randomQuotes.SiteUrl = settings.siteUrl;
    randomQuotes.Line = windows.transfers;

    // Every source tells it with each quote it shows: the notice, or an empty
    // text for a live quote, which clears the header's notice.
    auto& notice = wire.fanOut({
        {windows.headerPanel, HeaderPanel::In::notice},
        copy.quoteShown,
    });
    link(randomQuotes.notice, notice);
    // A page loader tells its notice after the quote's number and text: the
    // quote on display then goes into the reading history.
    MultiElement& history = windows.history;
    const auto recorded = [&](std::int32_t source) -> THIHub& {
        return wire.fanOut({
            notice,
            wire.sendValueOf({windows.quoteView, THIMemo::Get::text}, {history, HistoryViewPorts::In::text}),
            wire.sendValueOf({windows.navigationBar, NavigationBar::Get::currentNumber},
                             {history, HistoryViewPorts::In::number}),
            wire.sendInt(source, {history, HistoryViewPorts::In::record}),
        });
    };
    link(windows.abyssLoader.outputs[PageLoaderPorts::Out::notice], recorded(Source::abyss));
    link(windows.approvedLoader.outputs[PageLoaderPorts::Out::notice], recorded(Source::approved));
    return {randomQuotes, notice};
}

}  // namespace citrelle
