#include "quotes/page_loader.h"

#include "core/kinds/array_rw.h"
#include "core/kinds/file_stream.h"
#include "core/kinds/format_str.h"
#include "core/kinds/if_else.h"
#include "core/kinds/index_to_chanel.h"
#include "core/kinds/math.h"
#include "core/kinds/memory.h"
#include "core/kinds/str_list.h"
#include "core/win/file_io.h"
#include "core/win/http_get.h"
#include "core/wiring.h"
#include "quotes/fetch_failure_reasons.h"
#include "quotes/offline_cache.h"

namespace citrelle {

namespace {

using Relation = THIIf_else::Relation;

}  // namespace

PageLoader::PageLoader(const PageSource& source, const PageLoaderSettings& settings) : Container(In::count, 0) {
    Wiring wire(*this);
    EditMulti& port = ports();
    const auto out = [&port](std::uint16_t output) { return Port(port, output); };
    const Port pageText{port, Read::pageText};

    auto& texts = make<THIStrList>();
    auto& numbers = make<THIStrList>();
    const Port textCount{texts, THIStrList::Get::count};
    // After next the cursor points behind the quote on display, after previous at it.
    auto& cursor = make<THIMemory>();
    cursor.Initial = TData::of(0);
    const Port cursorValue{cursor, THIMemory::Get::value};
    auto& forward = make<THIMemory>();  // "1" after next, "0" after previous
    forward.Initial = TData::of("0");
    auto& steppedBack = make<THIMemory>();  // "1" after a step back, "0" after next
    steppedBack.Initial = TData::of("0");

    makeFolder(settings.folder);
    auto& transfer = make<THIHTTP_Get>(settings.line);
    transfer_ = &transfer;
    transfer.URL = settings.siteUrl + source.path;
    transfer.FileName = settings.folder + source.pageFile;
    transfer.IdleTimeout = settings.idleTimeoutMs;
    transfer.MaxSize = settings.maxSize;
    auto& sizeProbe = make<THIFileStream>();
    sizeProbe.FileName = transfer.FileName;
    // The reason the running transfer failed; 0 while it has not.
    auto& failure = make<THIMemory>();
    failure.Initial = TData::of(0);
    // Where the page held came from: empty for the site, the cache notice for the page file kept from before.
    auto& origin = make<THIMemory>();
    origin.Initial = TData::of("");

    // Passes the item on to `then` when `value` compares with `second` as `relation` says.
    const auto when = [&wire](const Port& value, Relation relation, TData second, const Port& then,
                              const Port& otherwise = Port::none()) -> Port {
        auto& test = wire.make<THIIf_else>();
        test.Type = relation;
        test.Second = std::move(second);
        link(test.first, value);
        link(test.yes, then);
        link(test.no, otherwise);
        return test;
    };
    const auto moveCursor = [&](double by) -> Port {
        auto& sum = wire.make<THIMath>();
        sum.Second = by;
        link(sum.first, cursorValue);
        link(sum.result, cursor, THIMemory::In::store);
        return sum;
    };
    const auto setFlag = [&wire](THIMemory& flag, const char* value) {
        return wire.sendText(value, {flag, THIMemory::In::store});
    };
    // Lets the item through only while this loader's source is on display.
    const auto onDisplay = [&](const Port& then) -> Port {
        auto& gate = wire.make<THIIndexToChanel>(source.id + 1);
        link(gate.index, port, Read::source);
        link(gate.outputs[source.id], then);
        return gate;
    };

    // The page fetch; the end-of-page text first where there is one.
    auto& fetch = wire.fanOut({
        source.endOfPageText ? wire.sendText(source.endOfPageText, out(Out::text)) : Port::none(),
        wire.sendText("----", out(Out::number)),
        wire.sendText(source.loadingText, out(Out::text)),
        wire.whenZero({transfer, THIHTTP_Get::Get::busy}, {transfer, THIHTTP_Get::In::download}),
    });

    // The quote at the cursor: its number, its text, and after next the cursor behind it.
    auto& number = make<THIArrayRW>();
    link(number.array, numbers, THIStrList::Get::array);
    link(number.index, cursorValue);
    link(number.item, out(Out::number));
    struct ShowQuote {
        enum : std::uint16_t { number = 0, text, cursor, notice };
    };
    auto& showQuote = wire.fanOut({
        number,
        Port::none(),  // ShowQuote::text, joined below through the line breaks
        when({forward, THIMemory::Get::value}, Relation::Equal, TData::of("1"), moveCursor(1)),
        wire.sendValueOf({origin, THIMemory::Get::value}, out(Out::notice)),
    });
    link(wire.replaceChain(showQuote.outputs[ShowQuote::text], kLineBreaks), out(Out::text));
    auto& quote = make<THIArrayRW>();
    link(quote.array, texts, THIStrList::Get::array);
    link(quote.index, cursorValue);
    link(quote.item, showQuote);

    // "count>cursor"
    auto& progress = make<THIFormatStr>(2);
    progress.Mask = "%1>%2";
    link(progress.values[0], textCount);
    link(progress.values[1], cursorValue);
    link(progress.result, out(Out::progress));

    // The show step: the quote at the cursor, or past the page's end the fetch; then the progress.
    auto& pastTheEnd = make<THIIf_else>();
    pastTheEnd.Type = Relation::GreaterOrEqual;
    link(pastTheEnd.first, cursorValue);
    link(pastTheEnd.second, textCount);
    link(pastTheEnd.yes, fetch);
    link(pastTheEnd.no, quote);
    auto& show = wire.fanOut({pastTheEnd, progress});

    // Next: a cursor left at the quote on display moves behind it first.
    link(port.outputs[In::next], wire.fanOut({
        when({steppedBack, THIMemory::Get::value}, Relation::Equal, TData::of("1"), moveCursor(1)),
        setFlag(forward, "1"),
        setFlag(steppedBack, "0"),
        show,
    }));

    // Previous: nothing at the first quote of the page; otherwise the cursor
    // moves to the quote before the one on display.
    auto& back = wire.fanOut({
        setFlag(forward, "0"),
        when({steppedBack, THIMemory::Get::value}, Relation::Equal, TData::of("0"),
             wire.fanOut({moveCursor(-1), setFlag(steppedBack, "1")})),
        moveCursor(-1),
        show,
    });
    link(port.outputs[In::previous],
         when(cursorValue, Relation::LessOrEqual, TData::of(0), Port::none(),
              when({steppedBack, THIMemory::Get::value}, Relation::Equal, TData::of("0"),
                   when(cursorValue, Relation::LessOrEqual, TData::of(1), Port::none(), back), back)));

    // A whole page arrived (the file is in place): its size, for the traffic count.
    link(sizeProbe.opened, wire.sendValueOf({sizeProbe, THIFileStream::Get::size}, out(Out::pageSize)));
    link(transfer.content, wire.fanOut({
        {sizeProbe, THIFileStream::In::open},
        {sizeProbe, THIFileStream::In::close},
    }));
    link(transfer.failed, failure, THIMemory::In::store);

    // A page without quotes says so and waits for the next press.
    const Port noQuote = wire.sendText(std::string(kNoQuoteInAnswerText), out(Out::text));
    auto& pageArrived = wire.fanOut({
        out(Out::pageDownloaded),
        // The page is read into the buffer, cleaned, and cut into the two lists.
        wirePageCutting(wire, source, pageText, out(Out::pageText), texts, numbers),
        {cursor, THIMemory::In::reset},
        onDisplay(when(textCount, Relation::Equal, TData::of(0), noQuote, show)),
    });

    // The end of a transfer: a page that arrived is taken. When the site could
    // not be reached the page file kept from before is taken, as a page from
    // the cache; otherwise the page held stays as it was and the view says why.
    auto& why = make<THIIndexToChanel>(kFetchOutcomes);
    for (const FetchFailureText& f : kFetchFailureTexts)
        link(why.outputs[f.reason], onDisplay(wire.sendText(std::string(f.text), out(Out::text))));
    auto& cachedPage = make<THICachedPage>();
    cachedPage.FileName = transfer.FileName;
    cachedPage.MaxSize = settings.maxSize;
    link(cachedPage.found, wire.fanOut({{origin, THIMemory::In::store}, pageArrived}));
    link(cachedPage.notServed, why);
    const Port outcome = when(Port::none(), Relation::Equal, TData::of(0),
                              wire.fanOut({{origin, THIMemory::In::reset}, pageArrived}), cachedPage);
    link(transfer.done, wire.fanOut({
        wire.sendValueOf({failure, THIMemory::Get::value}, outcome),
        {failure, THIMemory::In::reset},
    }));
}

}  // namespace citrelle
