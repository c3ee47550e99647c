// The history view's search: numbers and texts, folded as the favourites' search folds.
#include <gtest/gtest.h>

#include "core/codepage.h"
#include "history/history_search.h"

namespace citrelle {
namespace {

TEST(HistorySearch, FiltersByNumberOrTextInAnyCase) {
    const HistorySearch search = HistorySearch::of({
        {"412461", "Ёлка в ЛЕСУ", 0, 1},
        {"100", "Plain TEXT 412", 0, 0},
        {"", "без номера", 0, 2},
    });
    const struct {
        const char* typed;
        std::vector<std::size_t> positions;
    } cases[] = {
        {"", {0, 1, 2}},
        {"412", {0, 1}},            // a number, and a text holding it
        {"елка", {0}},              // ё and е count as one
        {"лесу", {0}},
        {"ЛЕС", {0}},
        {"text", {1}},
        {"БЕЗ НОМ", {2}},
        {"nothing", {}},
        {"1lain", {}},              // across the number and the text: no match
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(search.matches(c.typed), c.positions);
    }
    EXPECT_EQ(search.listText({0, 2}), "412461\r\n----\r\n");
}

TEST(HistorySearch, AnEntryMatchingTwiceIsListedOnce) {
    const HistorySearch search = HistorySearch::of({{"1", "aa aa aa", 0, 1}, {"2", "aa", 0, 1}});
    EXPECT_EQ(search.matches("aa"), (std::vector<std::size_t>{0, 1}));
}

}  // namespace
}  // namespace citrelle
