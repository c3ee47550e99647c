// The block search: the finder agrees with a plain search everywhere, every
// block reported is a piece of the text, and cutting takes out exactly the
// blocks reported.
#include <fuzzer/FuzzedDataProvider.h>

#include "core/kinds/block_find.h"
#include "core/text_finder.h"
#include "tests/fuzz/fuzz_support.h"

using namespace citrelle;

// Splits the input into markers, options and a text, then tests two layers with them. TextFinder
// is compared with the standard find from a spread of start positions; then the block search runs
// once over the text, with a taker on each output. The closing checks weigh the taken blocks and
// the finished text against the original.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    fuzz::RunningEngine running;
    THIBlockFind search;
    search.StartMarker = input.ConsumeRandomLengthString(24);
    search.EndMarker = input.ConsumeRandomLengthString(24);
    search.IncludeMarkers = input.ConsumeBool();
    search.Cut = input.ConsumeBool();
    search.Replacement = input.ConsumeRandomLengthString(8);
    const std::string text = input.ConsumeRemainingBytesAsString();

    const TextFinder finder(search.StartMarker);
    // The step grows with the position (0, 1, 2, 3, 4, 6, 8, 11), so a long text needs few
    // searches.
    for (std::size_t from = 0; from <= text.size() + 1; from += 1 + from / 4) {
        // An empty marker must find nothing, where the standard find would return the start
        // position itself.
        const std::size_t expected = search.StartMarker.empty() || from > text.size()
                                         ? std::string::npos
                                         : std::string_view(text).find(search.StartMarker, from);
        fuzz::require(finder.find(text, from) == expected, "the finder finds what a plain search finds");
    }

    fuzz::Taker found;
    fuzz::Taker finished;
    link(search.found, found);
    link(search.finished, finished);
    TData d = TData::of(text);
    search.work(0, d);
    fuzz::require(finished.texts.size() == 1, "the working text leaves once");

    std::size_t removed = 0;
    for (const auto& block : found.texts) {
        fuzz::require(text.find(block) != std::string::npos || search.Cut, "a block lies inside the text");
        if (search.IncludeMarkers) {
            // The size condition rules out overlapping markers: "aba" starts with "ab" and ends
            // with "ba", but is shorter than the four bytes both need.
            fuzz::require(block.starts_with(search.StartMarker) && block.ends_with(search.EndMarker) &&
                              block.size() >= search.StartMarker.size() + search.EndMarker.size(),
                          "a block with its markers starts and ends with them");
        }
        removed += block.size();
    }
    if (search.Cut) {
        // A 10-byte text losing one 4-byte block to a 1-byte replacement leaves 7 bytes, and 7 + 4
        // == 10 + 1.
        fuzz::require(finished.texts[0].size() + removed == text.size() + found.texts.size() * search.Replacement.size(),
                      "cutting takes out exactly the blocks reported");
    } else {
        fuzz::require(finished.texts[0] == text, "without cutting the text is left alone");
    }
    return 0;
}
