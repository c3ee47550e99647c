// The exported page's pieces: the header as the resource holds it, the quote
// blocks with their escaping, the footer, and the name the dialog proposes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "favourites/html_document.h"

namespace citrelle {
namespace {

// Compares the page-building functions with exact expected text, byte for byte, line breaks
// included. The header test starts from the resource file on disk, while the quote block, footer
// and proposed name need nothing but their arguments. Each piece ends without a line break of its
// own, so whoever joins them has to add one. The home address and the white rule below are shared
// by the expectations, and a change of either in the page must be made here too.
const std::string kHome = "http://example.org/citrelle/";
// The quote block opens with this rule and the footer has it twice; the header's own rule is black
// and is spelled out in its test.
const std::string kRule = "<HR ALIGN=\"CENTER\" COLOR=\"#FFFFFF\" SIZE=\"1\" WIDTH=\"100%\">";

std::string headerResource() {
    // Binary mode keeps each CR LF pair as stored; text mode would turn it into a lone LF and the
    // comparison would fail. A file that can't be opened yields an empty string.
    std::ifstream in(CITRELLE_HTML_HEADER, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(HtmlHeader, IsTheSeventeenLinesWithTheHomePageLinkAndNoBreakAfterTheLast) {
    const std::vector<std::string> lines = {
        "<HTML>",
        "<HEAD>",
        "<TITLE>Citrelle</TITLE>",
        "<META name=\"GENERATOR\" content=\"KiSS HTML Editor V.1\">",
        "<META Content=\"text/html; charset=windows-1251\" Http-equiv=\"Content-Type\">",
        "<META name=\"keywords\" content=\"place keywords here\">",
        "<META Name=\"Description\" Content=\"place description here\">",
        "<STYLE><!--",
        " BODY { font-family: sans-serif }",
        " U { font-family: serif }",
        " --></STYLE>",
        "</HEAD>",
        "<BODY ALINK=\"#FFFFFF\" BGCOLOR=\"#FFFFFF\" BGPROPERTIES=\"FIXED\" LINK=\"#F0F0F0\"",
        " TEXT=\"#000000\" VLINK=\"#BCBCBC\">",
        "<HR ALIGN=\"CENTER\" COLOR=\"#000000\" SIZE=\"1\" WIDTH=\"100%\">",
        "<H1 ALIGN=\"CENTER\"><FONT COLOR=\"#000000\">Citrelle</FONT></H1>",
        "<A HREF=\"http://example.org/citrelle/\">Citrelle</A>",
    };
    std::string expected;
    // The break goes before each line but the first, recognised by `expected` still being empty,
    // so none follows the last line.
    for (const std::string& line : lines) expected += (expected.empty() ? "" : "\r\n") + line;
    EXPECT_EQ(htmlHeader(headerResource(), kHome), expected);
}

TEST(HtmlHeader, EscapesTheHomePageAddressInItsAttribute) {
    // Both special characters matter inside a quoted attribute: a bare '"' would end the address
    // early, and '&' could start an entity.
    const std::string header = htmlHeader(headerResource(), "http://h/?a=1&b=\"2\"");
    EXPECT_NE(header.find("<A HREF=\"http://h/?a=1&amp;b=&quot;2&quot;\">Citrelle</A>"), std::string::npos);
}

TEST(HtmlFooter, LinksTheHomePageBetweenTwoRulesAndClosesThePage) {
    EXPECT_EQ(htmlFooter(kHome), kRule + "\r\n<a href=\"http://example.org/citrelle/\">Citrelle</a>\r\n" + kRule +
                                     "\r\n</BODY>\r\n</HTML>");
}

TEST(HtmlQuoteBlock, ShowsTheNumberAndTheTextWithItsLineBreaks) {
    // The CR LF that ends the text becomes the closing <br>, and no CR LF follows it.
    EXPECT_EQ(htmlQuoteBlock("abc\r\n", "42"), kRule + "\r\n<CITE>Цитата № <u>42</u></CITE>\r\n<br>\r\nabc<br>");
}

// What reaches the page, from the text and the number of a quote.
struct EscapeCase {
    // Serves as the test's name as well, so it must stay distinct once the non-letters are
    // replaced.
    const char* what;
    std::string text;
    std::string number;
    // The escaped text with its <br> marks, exactly as it ends the block.
    std::string shownText;
    std::string shownNumber;
};

class HtmlQuoteBlockEscaping : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(HtmlQuoteBlockEscaping, ShowsTheCharactersAndRunsNothing) {
    const EscapeCase& c = GetParam();
    // Text and number are escaped separately and neither is scanned for placeholders after
    // insertion: the text "%2 и %1" stays as it is with number 42. An '&' is escaped once, so
    // "&amp;" turns into "&amp;amp;".
    EXPECT_EQ(htmlQuoteBlock(c.text, c.number),
              kRule + "\r\n<CITE>Цитата № <u>" + c.shownNumber + "</u></CITE>\r\n<br>\r\n" + c.shownText);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlQuoteBlockEscaping,
    ::testing::Values(
        EscapeCase{"script", "<script>alert(1)</script>\r\n", "7", "&lt;script&gt;alert(1)&lt;/script&gt;<br>",
                   "7"},
        EscapeCase{"entity stays as written", "&amp; &lt;\r\n", "7", "&amp;amp; &amp;lt;<br>", "7"},
        EscapeCase{"quotes", "он сказал \"да\"", "7", "он сказал &quot;да&quot;", "7"},
        EscapeCase{"tag in Cyrillic", "<Вася> ушёл\r\n<Петя> пришёл\r\n", "7",
                   "&lt;Вася&gt; ушёл<br>&lt;Петя&gt; пришёл<br>", "7"},
        EscapeCase{"a tag in the text is not the number", "%2 и %1\r\n", "42", "%2 и %1<br>", "42"},
        EscapeCase{"markup in the number", "x", "<b>\"1&2\"</b>", "x", "&lt;b&gt;&quot;1&amp;2&quot;&lt;/b&gt;"},
        EscapeCase{"lone CR and LF are no breaks", "a\rb\nc", "1", "a\rb\nc", "1"},
        EscapeCase{"empty text", "", "----", "", "----"}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) {
        // Test name suffixes may hold just ASCII letters, digits and underscores, so "empty text"
        // becomes "empty_text".
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') ? *p : '_';
        return name;
    });

TEST(ProposedFileName, IsTheNumberWhenAllDigitsElseThePlainDefault) {
    const struct {
        std::string number;
        std::string name;
    } cases[] = {
        {"12345", "12345"},        {"0", "0"},
        {"----", "citrelle"},      {"", "citrelle"},
        {"..\\..\\x", "citrelle"}, {"12/34", "citrelle"},
        {"12:34", "citrelle"},     {"12 ", "citrelle"},
        {"12*?", "citrelle"},      {"-5", "citrelle"},
    };
    // The empty number counts as not all digits, and one stray character is enough for the
    // default: "12 " fails on its trailing space. Separators and wildcards therefore never reach
    // the proposed name.
    for (const auto& c : cases) EXPECT_EQ(proposedFileName(c.number), c.name) << c.number;
}

}  // namespace
}  // namespace citrelle
