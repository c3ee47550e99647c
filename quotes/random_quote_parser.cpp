/*
 * Wires a chain that runs two marker searches over the same answer, one for the page address and
 * one for the quote text. A found address is stored until the page is opened; a found text goes
 * through the entity decoder and out. A flag set by the text search decides, once that search has
 * finished, whether to report that nothing was found.
 */
#include "quotes/random_quote_parser.h"

#include "core/kinds/block_find.h"
#include "core/kinds/get_data.h"
#include "core/kinds/memory.h"
#include "core/kinds/win_exec.h"
#include "core/wiring.h"
#include "quotes/entity_decoder.h"

namespace citrelle {

TClassMultiElement_D6B1E0::TClassMultiElement_D6B1E0() : Container(In::count, 0) {
    Wiring wire(*this);
    auto& answer = make<THIGetData>();
    auto& linkSearch = make<THIBlockFind>();
    // The ' + ' pieces are part of the text searched for, so the markers match only an answer that
    // holds them literally.
    linkSearch.StartMarker = "<' + 'div id=\"b_q\"><' + 'a href=\"";
    linkSearch.EndMarker = "\">";
    auto& pageAddress = make<THIMemory>();
    auto& textSearch = make<THIBlockFind>();
    textSearch.StartMarker = "<' + '/span><' + 'br>";
    textSearch.EndMarker = "<' + 'br><' + 'br><' + 'small>";
    // Whether the text search of this answer found a quote.
    auto& quoteFound = make<THIMemory>();
    quoteFound.Initial = TData::of(0);
    auto& decoder = make<MultiElement>(hostFor<EntityDecoder>);
    decoder.create<EntityDecoder>();
    auto& openPage = make<THIWinExec>();
    // The address comes from a downloaded answer: only a web address reaches the shell.
    openPage.WebOnly = true;

    link(answer.source, ports(), Read::answer);
    // The link first, then the text, whatever the link search found.
    link(ports().outputs[In::parse], wire.fanOut({linkSearch, {quoteFound, THIMemory::In::reset}, textSearch}));
    link(linkSearch.text, answer);
    link(linkSearch.found, pageAddress, THIMemory::In::store);
    link(ports().outputs[In::pageAddress], pageAddress, THIMemory::In::store);
    link(textSearch.text, answer);
    link(textSearch.found, wire.fanOut({
        wire.sendInt(1, {quoteFound, THIMemory::In::store}),
        {decoder, EntityDecoder::In::text},
    }));
    // Fires only while the flag still reads 0; the reset ahead of each text search stops a quote
    // from an earlier answer from suppressing it.
    link(textSearch.finished, wire.whenZero({quoteFound, THIMemory::Get::value}, {ports(), Out::noQuote}));
    link(decoder.outputs[EntityDecoder::Out::decoded], ports(), Out::quoteText);
    link(ports().outputs[In::openQuotePage], openPage, THIWinExec::In::open);
    link(openPage.file, pageAddress, THIMemory::Get::value);
}

}  // namespace citrelle
