// The text helpers: the shared text of data items, whose holders never see
// one another's writes, and the finder of the page searches.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "core/data.h"
#include "core/shared_text.h"
#include "core/text_finder.h"
#include "tests/support/printers.h"

namespace citrelle {
namespace {

// A short text is kept by each holder, a long one shared: both must behave alike.
const std::string kShort = "короткий";
const std::string kLong(200, 'x');

struct Write {
    const char* name;
    std::function<void(SharedText&)> write;
};

const Write kWrites[] = {
    {"append operator", [](SharedText& t) { t += "!"; }},
    {"append", [](SharedText& t) { t.append(3, '-'); }},
    {"push_back", [](SharedText& t) { t.push_back('.'); }},
    {"resize", [](SharedText& t) { t.resize(4); }},
    {"edit", [](SharedText& t) { t.edit([](std::string& s) { s[0] = '#'; }); }},
    {"assign", [](SharedText& t) { t = "other"; }},
    {"clear", [](SharedText& t) { t.clear(); }},
    {"take", [](SharedText& t) { (void)t.take(); }},
};

TEST(SharedText, AWriteToOneHolderNeverReachesTheOthers) {
    for (const std::string& text : {kShort, kLong}) {
        for (const Write& w : kWrites) {
            SCOPED_TRACE(std::string(w.name) + " on " + std::to_string(text.size()) + " bytes");
            // The copy writes; then the original writes while a second copy holds the text.
            SharedText original(text);
            SharedText copy = original;
            w.write(copy);
            EXPECT_EQ(original, text);

            SharedText second = original;
            w.write(original);
            EXPECT_EQ(second, text);
            EXPECT_EQ(original, copy);  // both writers got the same result
        }
    }
}

TEST(SharedText, TakingGivesTheWholeTextAndLeavesItEmpty) {
    for (const std::string& text : {kShort, kLong}) {
        SCOPED_TRACE(text.size());
        SharedText alone(text);
        EXPECT_EQ(alone.take(), text);
        EXPECT_TRUE(alone.empty());

        SharedText held(text);
        const SharedText holder = held;
        EXPECT_EQ(held.take(), text);
        EXPECT_TRUE(held.empty());
        EXPECT_EQ(holder, text);
    }
}

TEST(SharedText, AppendingATextToItselfDoublesIt) {
    for (const std::string& text : {kShort, kLong}) {
        SCOPED_TRACE(text.size());
        SharedText alone(text);
        alone += alone;
        EXPECT_EQ(alone, text + text);

        SharedText shared(text);
        const SharedText holder = shared;
        shared += shared;
        EXPECT_EQ(shared, text + text);
        EXPECT_EQ(holder, text);
    }
}

TEST(SharedText, AShortTextGrownLongAndALongOneCutShortKeepTheirBytes) {
    SharedText t("ab");
    t += std::string(100, 'c');
    EXPECT_EQ(t, "ab" + std::string(100, 'c'));
    const SharedText holder = t;
    t.resize(1);
    EXPECT_EQ(t, "a");
    EXPECT_EQ(holder.size(), 102u);
}

TEST(SharedText, AnItemCopiedThroughEveryWayOfCopyingKeepsTheLongTextApart) {
    TData original = TData::of(kLong);
    TData copied(original);
    TData assigned;
    assigned = original;
    TData front = original.front();
    for (TData* d : {&copied, &assigned, &front}) d->text += "!";
    EXPECT_EQ(original.text, kLong);
    EXPECT_EQ(copied.text, kLong + "!");

    TData moved(std::move(copied));
    EXPECT_EQ(moved.text, kLong + "!");
}

TEST(TextFinder, FindsTheFirstWholeOccurrenceAtOrAfterTheStart) {
    struct Case {
        std::string_view text, pattern;
        std::size_t from, at;
    };
    constexpr std::size_t npos = std::string_view::npos;
    const Case cases[] = {
        {"abc", "a", 0, 0},
        {"abc", "c", 0, 2},
        {"abc", "abc", 0, 0},
        {"abc", "abcd", 0, npos},
        {"abc", "", 0, npos},
        {"", "a", 0, npos},
        {"abcabc", "abc", 1, 3},
        {"abcabc", "abc", 3, 3},
        {"abcabc", "abc", 4, npos},
        {"abc", "c", 3, npos},
        {"abc", "c", 4, npos},
        // The rarest byte ("q") occurs without the rest around it first.
        {"q<q\t<q\t<q>", "\t<q>", 0, 6},
        // A candidate whose rare byte lies behind the start but whose match would begin in front of it.
        {"\t<q>\t<q>", "\t<q>", 1, 4},
        // The pattern at the very end, its rarest byte first or last.
        {"\t\t\t\t[ ", "[ ", 0, 4},
        {"<<<<v", "<v", 0, 3},
        {"aaaaab", "aab", 0, 3},
        {"\xE0\xE1\xE2\xE0\xE1\xE3", "\xE0\xE1\xE3", 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " in " + std::string(c.text) + " from " + std::to_string(c.from));
        EXPECT_EQ(TextFinder(c.pattern).find(c.text, c.from), c.at);
    }
}

// A long text is searched and copied a window at a time. Whatever the
// window, every occurrence is replaced as a plain left-to-right search
// replaces it: also one that begins in a window and ends in the next, one
// right at a window's start or end, and a pattern longer than a window.
TEST(TextFinder, ReplacesEveryOccurrenceWhateverTheWindow) {
    const auto plainReplace = [](std::string_view text, std::string_view find, std::string_view with) {
        std::string out;
        std::size_t from = 0;
        for (std::size_t at; (at = text.find(find, from)) != std::string_view::npos; from = at + find.size()) {
            out.append(text.substr(from, at - from));
            out.append(with);
        }
        return out.append(text.substr(from));
    };
    struct Case {
        std::string_view text, find, with;
    };
    const Case cases[] = {
        // One occurrence behind a long stretch without any, at each offset
        // from the start: some window ends inside it, or right before or after.
        {"abc.........................abc...........................", "abc", "-"},
        {"abc.......................abc.............................", "abc", "<br>"},
        {"abc........................abc..........................abc", "abc", ""},
        {"x.........................................................x", "x", "yy"},
        {"aa..........................aaaa........................aaa", "aa", "a"},
        {"<br>....<br>.....<br>......<br>.......<br>........<br>.....", "<br>", "\r\n"},
        {"abcdefghij.....................abcdefghij..................", "abcdefghij", ""},
        {"nothing to find here", "abc", "-"},
    };
    for (const Case& c : cases)
    for (std::size_t window = 1; window <= 24; ++window)
    for (std::size_t shift = 0; shift <= 12; ++shift) {
        // The same text moved along, so every occurrence meets every window edge.
        const std::string text = std::string(shift, '.') + std::string(c.text);
        SCOPED_TRACE(std::string(c.find) + " in " + text + ", window " + std::to_string(window));
        const auto replaced = TextFinder(c.find).replaceAll(text, c.with, window);
        if (text.find(c.find) == std::string::npos) {
            EXPECT_FALSE(replaced);
        } else {
            ASSERT_TRUE(replaced);
            EXPECT_EQ(*replaced, plainReplace(text, c.find, c.with));
        }
    }
}

}  // namespace
}  // namespace citrelle
