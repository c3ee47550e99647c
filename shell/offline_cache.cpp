// Reading offline: the random quotes kept in the per-user cache, and the
// notice that the quotes on display come from the cache and from when, shown
// in the header panel.
#include "core/win/file_io.h"
#include "panels/header_panel.h"
#include "quotes/offline_cache.h"
#include "quotes/page_loader_ports.h"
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

    // Every source tells it with each quote it shows: the notice, or an empty
    // text for a live quote, which clears the header's notice.
    auto& notice = wire.fanOut({
        {windows.headerPanel, HeaderPanel::In::notice},
        copy.quoteShown,
    });
    link(randomQuotes.notice, notice);
    link(windows.abyssLoader.outputs[PageLoaderPorts::Out::notice], notice);
    link(windows.approvedLoader.outputs[PageLoaderPorts::Out::notice], notice);
    return {randomQuotes, notice};
}

}  // namespace citrelle
