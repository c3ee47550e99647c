// The random-quote parser and its entity decoder, fed real answers of the quote script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/container.h"
#include "quotes/random_quote_parser.h"
#include "tests/support/elements.h"
#include "tests/support/recording_side_effects.h"

namespace citrelle {
namespace {


// Builds a whole answer: the page link in the head, then one text block. The tags keep the
// script's own ' + ' splits, and the text goes in unescaped, so a caller writes a line break as
// the script does, "<' + 'br>".
std::string script(const std::string& address, const std::string& text) {
    return "document.write('<' + 'div id=\"b_q\"><' + 'a href=\"" + address +
           "\">#1<' + '/a> <' + 'span>+<' + '/span><' + 'br>" + text +
           "<' + 'br><' + 'br><' + 'small>cite<' + '/small><' + '/div>');\r\n";
}

// Just the two markers around a text, with no link. Joined end to end, such blocks make an answer
// with several quotes and no page address.
std::string textBlock(const std::string& text) {
    return "<' + '/span><' + 'br>" + text + "<' + 'br><' + 'br><' + 'small>";
}

class RandomParser : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine is reset before anything is created or linked, and started once the links
        // stand. TearDown resets it again, so no test inherits the state of the one before.
        engine().reset();
        host.create<RandomQuoteParser>();
        link(host.outputs[RandomQuoteParser::Out::quoteText], view);
        link(host.outputs[RandomQuoteParser::Out::noQuote], noQuote);
        link(host.dataInputs[RandomQuoteParser::Read::answer], view);
        engine().start();
    }
    void TearDown() override { engine().reset(); }
    // The event itself carries empty data: the parser fetches the script through its answer input,
    // which is linked to view. The answer must therefore be in place before the work call.
    void parse(const std::string& answer) {
        view.answer = TData::of(answer);
        TData d;
        host.work(RandomQuoteParser::In::parse, d);
    }
    void openPage() {
        TData d;
        host.work(RandomQuoteParser::In::openQuotePage, d);
    }

    test::RecordingSideEffects shell;
    test::Recorder view;  // takes the texts shown; answers the script as a data source
    test::Recorder noQuote;
    MultiElement host{hostFor<RandomQuoteParser>};
};

TEST_F(RandomParser, DecodesTheQuoteAndOpensItsPage) {
    parse(script("http://site/quote/42",
                 "Line one<' + 'br>Line &lt;two&gt; &quot;x&quot;<' + 'br />end"));
    // An ASSERT, because the next line indexes the first text and would read past the end of an
    // empty list.
    ASSERT_EQ(view.seen.size(), 1u);
    EXPECT_EQ(view.seenTexts()[0], "Line one\r\nLine <two> \"x\"\r\nend");
    openPage();
    EXPECT_EQ(shell.texts("shellOpen"), std::vector<std::string>{"http://site/quote/42"});
}

TEST_F(RandomParser, DecodingTable) {
    struct Case {
        const char* encoded;
        const char* shown;
    };
    // The second and third rows fix the decoding order. If the ampersand were decoded first,
    // "&amp;lt;" would become "&lt;" and then "<"; decoded last, it stops at "&lt;". "&lt" without
    // its semicolon is no entity and stays as it is.
    const Case cases[] = {
        {"a &amp; b", "a & b"},
        // An encoded entity stays readable as the entity itself.
        {"&amp;lt;", "&lt;"},
        {"&amp;quot;", "&quot;"},
        {"1 &lt; 2 &gt; 0", "1 < 2 > 0"},
        {"&lt", "&lt"},
        {"Привет<' + 'br>мир", "Привет\r\nмир"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded);
        // One parser serves the whole table, so the record is emptied before each row; otherwise
        // the size check would count the earlier rows too.
        view.seen.clear();
        parse(script("http://site/quote/1", c.encoded));
        ASSERT_EQ(view.seen.size(), 1u);
        EXPECT_EQ(view.seenTexts()[0], c.shown);
    }
}

TEST_F(RandomParser, EveryTextBlockIsShownInTurnTheLastStays) {
    parse(textBlock("first") + textBlock("second"));
    EXPECT_EQ(view.seenTexts(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(RandomParser, AnswerWithoutTextEndMarkerShowsNothing) {
    parse("<' + '/span><' + 'br>text without end");
    EXPECT_TRUE(view.seen.empty());
}

TEST_F(RandomParser, SaysOnceWhenAnAnswerHoldsNoQuote) {
    struct Case {
        const char* name;
        std::string answer;
        std::size_t quotesShown;
    };
    // What counts is a complete pair of markers, not the text between them, so an empty block is
    // still a quote. The binary row passes its length, 16, because it begins with a NUL, at which
    // a plain C string would end.
    const Case cases[] = {
        {"a quote", script("http://site/quote/1", "x"), 1},
        {"two quotes", textBlock("first") + textBlock("second"), 2},
        {"an empty quote is still one", textBlock(""), 1},
        {"empty answer", "", 0},
        {"an error page", "<html>500 Internal Server Error</html>", 0},
        {"no text end marker", "<' + '/span><' + 'br>text without end", 0},
        {"binary bytes", std::string("\0\xff<' + '/span>\r\x01", 16), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.seen.clear();
        noQuote.seen.clear();
        parse(c.answer);
        EXPECT_EQ(view.seen.size(), c.quotesShown);
        // The notice and the quotes exclude each other: one notice for an answer without a quote,
        // none when at least one was shown.
        EXPECT_EQ(noQuote.seen.size(), c.quotesShown == 0 ? 1u : 0u);
    }
}

TEST_F(RandomParser, PageAddressSurvivesAnAnswerWithoutLink) {
    parse(script("http://site/quote/7", "x"));
    // This answer has no link, so the address of quote 7 has to stay in place for the open that
    // follows.
    parse("<html>500 Internal Server Error</html>");
    openPage();
    EXPECT_EQ(shell.texts("shellOpen"), std::vector<std::string>{"http://site/quote/7"});
}

// A quote served from the cache gives its page (empty without a number) in
// place of the last answer's, until the next answer with a link.
TEST_F(RandomParser, AGivenPageAddressReplacesTheLastAnswersUntilTheNext) {
    const auto give = [&](const std::string& address) {
        TData d = TData::of(address);
        host.work(RandomQuoteParser::In::pageAddress, d);
    };
    // Three opens give two shell calls: 8 replaces the parsed 7, the empty address opens nothing,
    // and the link in the next answer brings 9. Quote 7 is replaced before any open, so it must
    // not appear.
    parse(script("http://site/quote/7", "x"));
    give("http://site/quote/8");
    openPage();
    give("");
    openPage();
    parse(script("http://site/quote/9", "x"));
    openPage();
    EXPECT_EQ(shell.texts("shellOpen"), (std::vector<std::string>{"http://site/quote/8", "http://site/quote/9"}));
}

TEST_F(RandomParser, OnlyWebAddressesReachTheShell) {
    const char* refused[] = {"file:///C:/Windows/notepad.exe", "C:\\Windows\\system32\\calc.exe",
                             "javascript:alert(1)", ""};
    for (const char* address : refused) {
        SCOPED_TRACE(address);
        parse(script(address, "x"));
        openPage();
    }
    // Checked once after the loop, this covers all four addresses: each was parsed from a
    // well-formed answer and then refused at the open. The https address below shows that the same
    // path does work.
    EXPECT_TRUE(shell.calls.empty());
    parse(script("https://site/quote/9", "x"));
    openPage();
    EXPECT_EQ(shell.texts("shellOpen"), std::vector<std::string>{"https://site/quote/9"});
}

TEST_F(RandomParser, NothingOpensBeforeTheFirstAnswer) {
    openPage();
    EXPECT_TRUE(shell.calls.empty());
}

}  // namespace
}  // namespace citrelle
