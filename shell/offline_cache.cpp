// Reading offline: the random quotes kept in the per-user cache, and the
// notice that the quotes on display come from the cache and from when, shown
// in the main window's caption.
#include "core/kinds/format_str.h"
#include "core/kinds/if_else.h"
#include "core/win/file_io.h"
#include "core/win/main_form.h"
#include "quotes/offline_cache.h"
#include "quotes/page_loader_ports.h"
#include "shell/root_units.h"

namespace citrelle {

namespace {

constexpr char kRandomQuotesFile[] = "random-quotes.txt";

}  // namespace

OfflineCache makeOfflineCache(Wiring& wire, const RootWindows& windows, const QuoteCopy& copy) {
    auto& randomQuotes = wire.make<THIRandomQuoteCache>();
    randomQuotes.FileName = userCacheFolder() + kRandomQuotesFile;

    // The caption: the program's name, followed by the notice when there is one.
    const std::string name = MainFormSettings{}.Caption;
    const Port caption{windows.form, THIMainForm::In::caption};
    auto& withNotice = wire.make<THIFormatStr>(1);
    withNotice.Mask = name + " — %1";
    link(withNotice.result, caption);
    auto& live = wire.make<THIIf_else>();
    live.Second = TData::of("");
    link(live.yes, wire.sendText(name, caption));
    link(live.no, withNotice);

    // Every source tells it with each quote it shows.
    auto& notice = wire.fanOut({live, copy.quoteShown});
    link(randomQuotes.notice, notice);
    link(windows.abyssLoader.outputs[PageLoaderPorts::Out::notice], notice);
    link(windows.approvedLoader.outputs[PageLoaderPorts::Out::notice], notice);
    return {randomQuotes, notice};
}

}  // namespace citrelle
