// Line-break rules of the memo and the page buffer, and INI file names.
#include <gtest/gtest.h>

#include "core/text_rules.h"

namespace citrelle {
namespace {

TEST(MemoText, EveryLineEndsWithCrLf) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"", ""},
        {"abc", "abc\r\n"},
        {"abc\r\n", "abc\r\n"},
        {"a\r\nb", "a\r\nb\r\n"},
        {"a\rb", "a\r\nb\r\n"},            // a lone CR breaks the line
        {"a\nb", "a\nb\r\n"},              // a lone LF does not
        {"a\r\r\nb", "a\r\n\r\nb\r\n"},    // the LF belongs to the second CR only
        {"\r\n", "\r\n"},
        {"\r\n\r\n", "\r\n\r\n"},
        {"a\r", "a\r\n"},
        {"Цитата №1\r\nвторая", "Цитата №1\r\nвторая\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(memoText(c.in), c.out) << c.in;
}

TEST(NormalizeLineBreaks, EveryBreakBecomesCrLf) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"a\r\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"a\nb", "a\r\nb"},
        {"a\n\rb", "a\r\n\r\nb"},
        {"a\r\rb\n\n", "a\r\n\r\nb\r\n\r\n"},
        {"\t\t</div>\n\t\t<div>", "\t\t</div>\r\n\t\t<div>"},
        {"a\r", "a\r\n"},
        {"\n", "\r\n"},
        {"\r\n\r", "\r\n\r\n"},
        {std::string("a\0\rb", 4), std::string("a\0\r\nb", 5)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalizeLineBreaks(c.in), c.out) << c.in;
        // A text is normal exactly when normalizing leaves it as it is.
        EXPECT_EQ(hasNormalLineBreaks(c.in), c.in == c.out) << c.in;
        EXPECT_TRUE(hasNormalLineBreaks(c.out)) << c.in;
    }
}

TEST(IniFileName, MacrosAndProgramFolder) {
    const IniFolders folders{"C:\\windows", "C:\\temp\\", "C:\\windows\\system32", "D:\\Программа\\"};
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"settings.ini", "D:\\Программа\\settings.ini"},
        {"D:\\x\\settings.ini", "D:\\x\\settings.ini"},
        {"sub/settings.ini", "sub/settings.ini"},
        {"%windir%\\a.ini", "C:\\windows\\a.ini"},
        {"%tmpdir%\\a.ini", "C:\\temp\\a.ini"},
        {"%sysdir%\\a.ini", "C:\\windows\\system32\\a.ini"},
        {"%windir%\\%tmpdir%.ini", "C:\\windows\\C:\\temp.ini"},
        {"%other%.ini", "D:\\Программа\\%other%.ini"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(resolveIniFileName(c.in, folders), c.out) << c.in;
}

}  // namespace
}  // namespace citrelle
