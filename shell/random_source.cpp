// The random source: the fetch of a random quote, the handling of its answer
// (parse, show, publish the number, keep it for reading offline), a cached
// quote when the site cannot be reached, what the view says when no quote comes,
// the connectivity check, and the last random number restored after the favourites.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/kinds/block_find.h"
#include "core/kinds/convertor.h"
#include "core/kinds/get_data.h"
#include "core/kinds/if_else.h"
#include "core/kinds/index_to_chanel.h"
#include "core/kinds/memory.h"
#include "core/kinds/str_list.h"
#include "core/win/http_get.h"
#include "core/win/memo.h"
#include "core/win/net.h"
#include "core/win/timer.h"
#include "favourites/favourites_store_ports.h"
#include "history/history_view.h"
#include "panels/navigation_bar.h"
#include "quotes/fetch_failure_reasons.h"
#include "quotes/offline_cache.h"
#include "quotes/quote_source.h"
#include "quotes/random_quote_parser.h"
#include "shell/root_units.h"

namespace citrelle {

namespace {


const char* const kLoadingMessage = "Загрузка цитаты, подождите.......";
const char* const kOfflineMessage = "Нет сети \"Интернет\".....";

}  // namespace

THIHTTP_Get& startRandomTransfer(Wiring& wire, std::shared_ptr<TransferLine> line, const ProgramSettings& settings) {
    auto& transfer = wire.make<THIHTTP_Get>(std::move(line));
    transfer.URL = settings.siteUrl + "/forweb/index.php";
    transfer.IdleTimeout = settings.idleTimeoutMs;
    transfer.MaxSize = settings.maxAnswerBytes;
    TData nothing;
    transfer.work(THIHTTP_Get::In::download, nothing);
    return transfer;
}

RandomSource makeRandomSource(Wiring& wire, const RootWindows& windows, THIHTTP_Get& transfer,
                              const QuoteViewHubs& hubs, const Traffic& traffic, const OfflineCache& offline,
                              const ProgramSettings& settings) {
    MultiElement& bar = windows.navigationBar;
    THIRandomQuoteCache& cache = offline.randomQuotes;

    // Set while the view must not tell why the running transfer gave no quote:
    // the user stopped it, or the offline message already says why. A stop
    // also keeps a cached quote away, since the user has turned to another
    // source; the offline message does not, as a cached quote is worth more.
    // Every fetch clears both: a press asks for the answer, be it a failure.
    auto& quiet = wire.make<THIMemory>();
    quiet.Initial = TData::of(0);
    const Port silence = wire.sendInt(1, {quiet, THIMemory::In::store});
    const Port quietValue{quiet, THIMemory::Get::value};
    auto& stopped = wire.make<THIMemory>();
    stopped.Initial = TData::of(0);

    // The fetch: the transfer starts only when it is idle.
    auto& fetch = wire.fanOut({
        wire.sendInt(1, {bar, NavigationBar::In::shown}),
        wire.sendText(kLoadingMessage, hubs.quoteText),
        wire.sendInt(0, {bar, NavigationBar::In::previousEnabled}),
        {quiet, THIMemory::In::reset},
        {stopped, THIMemory::In::reset},
        wire.whenZero({transfer, THIHTTP_Get::Get::busy}, {transfer, THIHTTP_Get::In::download}),
        {windows.quoteView, THIMemo::In::raise},
    });
    auto& stop = wire.fanOut({
        silence,
        wire.sendInt(1, {stopped, THIMemory::In::store}),
        {transfer, THIHTTP_Get::In::stop},
    });

    // The answer becomes the response list, whose change runs the parser;
    // then the quote number is cut out.
    auto& toText = wire.make<THIConvertor>();
    auto& responses = wire.make<THIStrList>();
    link(toText.result, responses, THIStrList::In::settext);
    auto& responseText = wire.make<THIGetData>();
    link(responseText.source, responses, THIStrList::Get::text);
    auto& parser = wire.make<MultiElement>(hostFor<RandomQuoteParser>);
    parser.create<RandomQuoteParser>();
    link(responses.changed, parser, RandomQuoteParser::In::parse);
    link(parser.dataInputs[RandomQuoteParser::Read::answer], responseText);
    const Port history{windows.history, HistoryViewPorts::In::text};
    const Port recordRandom = wire.sendInt(Source::random, {windows.history, HistoryViewPorts::In::record});
    link(parser.outputs[RandomQuoteParser::Out::quoteText],
         wire.fanOut({hubs.quoteText, {cache, THIRandomQuoteCache::In::text}, history}));
    link(parser.outputs[RandomQuoteParser::Out::noQuote],
         wire.whenZero(quietValue, wire.sendText(std::string(kNoQuoteInAnswerText), hubs.quoteText)));
    link(bar.outputs[NavigationBar::Out::openQuotePage], parser, RandomQuoteParser::In::openQuotePage);
    // A cached quote's link opens its own page, not the last live quote's.
    link(cache.page, parser, RandomQuoteParser::In::pageAddress);
    auto& numberSearch = wire.make<THIBlockFind>();
    numberSearch.StartMarker = "\"" + settings.siteUrl + "/quote/";
    numberSearch.EndMarker = "\">";
    link(numberSearch.text, responseText);
    auto& lastNumber = wire.make<THIMemory>();
    auto& quoteNumber = wire.fanOut({
        hubs.number,
        {lastNumber, THIMemory::In::store},
        {cache, THIRandomQuoteCache::In::number},
        {windows.history, HistoryViewPorts::In::number},
    });
    link(numberSearch.found, quoteNumber);
    // The answer's size is the last progress of its transfer.
    auto& answerSize = wire.make<THIMemory>();
    link(transfer.progress, answerSize, THIMemory::In::store);
    link(transfer.content, wire.fanOut({
        wire.sendValueOf({answerSize, THIMemory::Get::value}, {traffic.report, Traffic::In::randomAnswer}),
        toText,
        numberSearch,
        {cache, THIRandomQuoteCache::In::add},
        // The quote shown, with its number, goes into the reading history.
        recordRandom,
    }));

    // A transfer that could not reach the site shows a cached quote; one that
    // gave no answer otherwise, or with nothing cached, says why, by its reason.
    auto& reasons = wire.make<THIIndexToChanel>(kFetchOutcomes);
    for (const FetchFailureText& t : kFetchFailureTexts)
        link(reasons.outputs[static_cast<std::size_t>(t.reason)], wire.sendText(std::string(t.text), hubs.quoteText));
    link(transfer.failed, wire.whenZero({stopped, THIMemory::Get::value}, {cache, THIRandomQuoteCache::In::serve}));
    link(cache.notServed, wire.whenZero(quietValue, reasons));
    link(cache.quote, wire.fanOut({hubs.quoteText, history}));
    link(cache.served, recordRandom);
    link(cache.number, quoteNumber);

    // The connectivity check answers on the GUI thread, some time after the
    // start-up fetch has shown its loading message: by then a quote or a
    // failure text may have replaced it, and what came from the site tells
    // more than the check. So the offline message replaces the loading
    // message only.
    auto& connectivity = wire.make<THINET>(&THINET::resolves, windows.transfers);
    connectivity.Host = reachabilityHost(settings);
    auto& stillLoading = wire.make<THIIf_else>();
    stillLoading.Second = TData::of(kLoadingMessage);
    link(stillLoading.first, hubs.shownText, THIMemory::Get::value);
    link(stillLoading.yes, wire.fanOut({silence, wire.sendText(kOfflineMessage, hubs.quoteText)}));
    link(connectivity.result, wire.whenZero(stillLoading));

    // The last random number comes back 500 ms after the favourites were hidden.
    auto& numberDelay = wire.make<THITimer>(TimerSettings{500, false, 1});
    link(windows.favourites.outputs[FavouritesStorePorts::Out::lowered], numberDelay, THITimer::In::start);
    link(numberDelay.stopped, wire.sendValueOf({lastNumber, THIMemory::Get::value}, hubs.number));
    link(windows.favourites.outputs[FavouritesStorePorts::Out::selectedNumber], hubs.number);

    return {transfer, fetch, stop, responses, lastNumber, answerSize, connectivity};
}

}  // namespace citrelle
