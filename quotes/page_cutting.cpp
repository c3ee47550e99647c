/*
 * Wires the cutting of a page into a list of texts and a list of numbers. The returned hub is the
 * entry: one item sent there clears both lists, cleans the page twice and then runs the two
 * searches, which read the page through `pageText` and add what they find.
 */
#include "quotes/page_cutting.h"

#include <span>

#include "core/kinds/block_find.h"
#include "core/kinds/do_data.h"
#include "core/kinds/if_else.h"
#include "core/kinds/str_list.h"

namespace citrelle {

THIHub& wirePageCutting(Wiring& wire, const PageSource& source, const Port& pageText, const Port& storePage,
                        THIStrList& texts, THIStrList& numbers) {
    // Each cleaning reads the page, removes its pieces and hands the result to `storePage`, so the
    // second builds on the first only if `pageText` reads what was stored.
    const auto cleanPage = [&](std::span<const Replacement> removal) -> Port {
        auto& read = wire.make<THIDoData>();
        link(read.value, pageText);
        link(wire.replaceChain(read.out, removal), storePage);
        return read;
    };
    auto& textSearch = wire.make<THIBlockFind>();
    textSearch.StartMarker = source.textStart;
    textSearch.EndMarker = source.textEnd;
    textSearch.Cut = source.cutTextBlocks;
    link(textSearch.text, pageText);
    auto& notEmpty = wire.make<THIIf_else>();
    // Blocks equal to "" are dropped, since only `no` is linked; numbers have no such filter.
    notEmpty.Type = THIIf_else::Relation::Equal;
    notEmpty.Second = TData::of("");
    link(textSearch.found, notEmpty);
    link(notEmpty.no, texts, THIStrList::In::add);
    auto& numberSearch = wire.make<THIBlockFind>();
    numberSearch.StartMarker = source.numberStart;
    numberSearch.EndMarker = source.numberEnd;
    link(numberSearch.text, pageText);
    link(numberSearch.found, numbers, THIStrList::In::add);

    return wire.fanOut({
        {texts, THIStrList::In::clear},
        {numbers, THIStrList::In::clear},
        cleanPage(kSearchBoxForm),
        cleanPage(kQuotesOpening),
        textSearch,
        numberSearch,
    });
}

}  // namespace citrelle
