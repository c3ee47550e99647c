// The INI value, the program folder, the font maker and the repaint tool.
#include <gtest/gtest.h>

#include "core/win/dir.h"
#include "core/win/file_io.h"
#include "core/win/font.h"
#include "core/win/ini.h"
#include "core/win/win_tools.h"
#include "tests/support/elements.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_side_effects.h"
#include "tests/support/temp_folder.h"
#include "tests/support/win/window_fixtures.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {

using test::TestPanel;

// Drives elements through work() and get() with a port number and a TData, and checks what comes
// back. A Recorder linked to an output keeps the items sent in `seen`; linked to a data input it
// supplies its `answer`. Results arrive within the call, so the tests look at them right after it;
// only the repaint needs messages pumped. Several INI tests also look at the file itself, so that
// write and read cannot agree on a wrong format unnoticed.
class IniTest : public test::EngineTest {
protected:
    // Links a fresh recorder for each call, so exactly one item must come from this read. The -999
    // stands for no item at all: it keeps the empty vector from being indexed and equals no value
    // expected here.
    std::int32_t readValue(THIini& ini, TData d = {}) {
        test::Recorder out;
        link(ini.result, out);
        ini.work(THIini::In::read, d);
        EXPECT_EQ(out.seen.size(), 1u);
        return out.seen.empty() ? -999 : out.seen[0].second.integer;
    }

    test::TempFolder folder;
    // Built from `folder`, so it must stay declared after it: members are initialised in
    // declaration order.
    const std::string file = folder.name1251("настройки-test.ini");
};

TEST_F(IniTest, WriteThenReadBack) {
    THIini ini(IniSettings{.FileName = file, .Section = "program", .Key = "traffik_all"});
    TData v = TData::of(4321);
    ini.work(THIini::In::write, v);
    EXPECT_NE(readWholeFile(file).value_or("").find("traffik_all=4321"), std::string::npos);
    EXPECT_EQ(readValue(ini), 4321);
}

TEST_F(IniTest, ReadFollowsTheSystemParse) {
    struct Case {
        std::string content;
        std::int32_t value;
    };
    // Digits count up to the first other character, so 12abc gives 12 and abc gives 0. A missing
    // key, section or file gives the same 0, which a reader cannot tell from a stored one.
    const Case cases[] = {
        {"[program]\r\nfont_size=12abc\r\n", 12},
        {"[program]\r\nfont_size=14\r\n", 14},
        {"[program]\r\nfont_size=abc\r\n", 0},
        {"[program]\r\nother=5\r\n", 0},  // missing key
        {"[other]\r\nfont_size=5\r\n", 0},
    };
    THIini ini(IniSettings{.FileName = file, .Section = "program", .Key = "font_size"});
    for (const Case& c : cases) {
        // One element reads every case, so it has to go back to the file each time; a kept value
        // would show the previous case's number.
        ASSERT_TRUE(writeWholeFile(file, c.content));
        EXPECT_EQ(readValue(ini), c.value) << c.content;
    }
    DeleteFileW(wide(file).c_str());
    EXPECT_EQ(readValue(ini), 0);  // missing file
}

// A real value keeps counts past the 32-bit range, in the file as plain digits.
TEST_F(IniTest, RealValuesKeepLargeCountsAsDecimalText) {
    THIini ini(IniSettings{.FileName = file, .Section = "program", .Key = "traffik_all", .Type = IniValueType::Real});
    // 4294968320 is 2^32 + 1024: cut to 32 bits it would come back as 1024.
    TData v = TData::ofReal(4294968320.0);
    ini.work(THIini::In::write, v);
    // The line end right after the digits rules out a fraction or an exponent.
    EXPECT_NE(readWholeFile(file).value_or("").find("traffik_all=4294968320\r\n"), std::string::npos);

    struct Case {
        std::string content;
        double value;
    };
    const Case cases[] = {
        {"[program]\r\ntraffik_all=4294968320\r\n", 4294968320.0},
        {"[program]\r\ntraffik_all=-5\r\n", -5.0},
        {"[program]\r\ntraffik_all=12abc\r\n", 12.0},
        {"[program]\r\ntraffik_all=abc\r\n", 0.0},
        {"[program]\r\n", 0.0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeWholeFile(file, c.content));
        test::Recorder out;
        link(ini.result, out);
        TData d;
        ini.work(THIini::In::read, d);
        ASSERT_EQ(out.seen.size(), 1u) << c.content;
        // The type follows the setting, even where the text is no number or the key is missing.
        EXPECT_EQ(out.seen[0].second.type, DataType::Real) << c.content;
        EXPECT_EQ(out.seen[0].second.real, c.value) << c.content;
    }
}

TEST_F(IniTest, RefusedWriteGoesToTheFaultLog) {
    test::LogCapture log;
    // The folder itself cannot be written as a file.
    THIini ini(IniSettings{.FileName = folder.name1251(), .Section = "program", .Key = "traffik_all"});
    TData v = TData::of(7);
    ini.work(THIini::In::write, v);
    EXPECT_EQ(log.count({"THIini", "traffik_all=7", folder.leaf()}), 1u);
}

TEST_F(IniTest, DataInputsReadInOrderFileSectionValueKey) {
    THIini ini;
    struct Source : Element {
        std::vector<std::string> order;
        std::string file;
        void get(std::uint16_t port, TData& out) override {
            static const char* names[] = {"file", "section", "value", "key"};
            order.push_back(names[port]);
            switch (port) {
            case 0: out = TData::of(file); break;
            case 1: out = TData::of("program"); break;
            case 2: out = TData::of(77); break;
            default: out = TData::of("font_size"); break;
            }
        }
    } source;
    source.file = file;
    link(ini.file, source, 0);
    link(ini.section, source, 1);
    link(ini.value, source, 2);
    link(ini.key, source, 3);

    TData d;
    // The item passed in is empty; all four parts come from the linked source. Their order matters
    // to sources that do work of their own when asked.
    ini.work(THIini::In::write, d);
    EXPECT_EQ(source.order, (std::vector<std::string>{"file", "section", "value", "key"}));
    source.order.clear();
    EXPECT_EQ(readValue(ini), 77);
    EXPECT_EQ(source.order, (std::vector<std::string>{"file", "section", "key"}));
}

TEST_F(IniTest, ValueComesFromTheIncomingItemWhenNotJoined) {
    THIini ini(IniSettings{.FileName = file, .Section = "program", .Key = "traffik_all"});
    // With no link on the value input, the item itself is stored; the text 250 comes back as the
    // integer 250.
    TData v = TData::of("250");
    ini.work(THIini::In::write, v);
    EXPECT_EQ(readValue(ini), 250);
}

TEST_F(IniTest, NameWithoutFolderLivesInTheProgramFolder) {
    THIini ini(IniSettings{.FileName = "citrelle-ini-test.ini", .Section = "s", .Key = "k"});
    TData v = TData::of(5);
    ini.work(THIini::In::write, v);
    std::string expected = programFolder() + "citrelle-ini-test.ini";
    EXPECT_EQ(THIini::resolveFileName("citrelle-ini-test.ini"), expected);
    EXPECT_TRUE(readWholeFile(expected).has_value());
    // Written beside the program, outside `folder`, so the test deletes it; a leftover would let
    // the check above pass without a write.
    DeleteFileW(wide(expected).c_str());
}

TEST_F(IniTest, TempFolderMacro) {
    // This has to name the same file as `file`, so `folder` must lie directly in the folder
    // %tmpdir% stands for.
    THIini ini(IniSettings{.FileName = "%tmpdir%\\" + folder.leaf() + "\\настройки-test.ini", .Section = "s", .Key = "k"});
    TData v = TData::of(9);
    ini.work(THIini::In::write, v);
    EXPECT_TRUE(readWholeFile(file).has_value());
    EXPECT_EQ(readValue(ini), 9);
}

using Dir = test::EngineTest;

TEST_F(Dir, ProgramFolderWithTrailingBackslash) {
    THIDir dir;
    TData path;
    dir.get(THIDir::Get::path, path);
    ASSERT_EQ(path.type, DataType::String);
    ASSERT_FALSE(path.text.empty());
    EXPECT_EQ(path.text.back(), '\\');
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // rfind from position 0 can match only at the start, so this asks whether the program's path
    // begins with the folder.
    EXPECT_EQ(narrow(exe).rfind(path.text, 0), 0u);
}

class FontTest : public test::EngineTest {
protected:
    test::Recorder rec;
    test::RecordingSideEffects effects;

    const FontInfo quoteFont{"Times New Roman", 8, 0, 0, 204};
};

// The root's quote font: only the size is joined; the item that triggers it adds nothing.
TEST_F(FontTest, MakeTakesTheJoinedSizeAndTheSetting) {
    THIFont font(FontSettings{.Font = quoteFont});
    test::Recorder size;
    size.answer = TData::of(14);
    link(font.size, size);
    link(font.result, rec);
    TData d = TData::of(14);
    font.work(THIFont::In::make, d);
    ASSERT_EQ(rec.seen.size(), 1u);
    const TData& out = rec.seen[0].second;
    ASSERT_EQ(out.type, DataType::Font);
    // The joined 14 replaces the setting's 8; the other fields stay.
    EXPECT_EQ(*out.font, (FontInfo{"Times New Roman", 14, 0, 0, 204}));
    EXPECT_TRUE(effects.calls.empty());
}

TEST_F(FontTest, AskingTheUserPassesTheSettingAndFiresOnlyOnOk) {
    THIFont font(FontSettings{.Font = {"MS Sans Serif", 8, 0, 0, 1}, .AskUser = true});
    link(font.result, rec);
    TData d;
    font.work(THIFont::In::make, d);  // cancelled
    ASSERT_EQ(effects.calls.size(), 1u);
    EXPECT_EQ(effects.calls[0].kind, "fontDialog");
    EXPECT_EQ(effects.calls[0].font, (FontInfo{"MS Sans Serif", 8, 0, 0, 1}));
    EXPECT_TRUE(rec.seen.empty());

    // The first make had no answer prepared, which counts as a cancel; with one, the same call
    // sends the chosen font.
    effects.fontAnswer = FontInfo{"Arial", 12, 1 | 4, webColor(0xFF0000), 204};
    font.work(THIFont::In::make, d);
    ASSERT_EQ(rec.seen.size(), 1u);
    EXPECT_EQ(*rec.seen[0].second.font, *effects.fontAnswer);
    // Always opens at the setting, not at the last choice.
    font.work(THIFont::In::make, d);
    // Index 2 is the third dialog, after the cancelled one and the first OK; had the choice been
    // kept, it would open with Arial 12.
    EXPECT_EQ(effects.calls[2].font, (FontInfo{"MS Sans Serif", 8, 0, 0, 1}));
}

using WinToolsTest = test::WindowTest;

TEST_F(WinToolsTest, RepaintDrawsTheNamedWindowAgain) {
    TestPanel target(*form, WinSettings{.Width = 90, .Height = 25});
    // Lets the window's first paints pass before they are counted, or a late one could be taken
    // for the repaint.
    test::pumpFor(50);
    int before = target.paints;
    THIWinTools tools;
    test::Recorder handle;
    handle.answer = TData::of(target.handleValue());
    link(tools.handle, handle);
    TData d;
    tools.work(THIWinTools::In::repaint, d);
    ASSERT_TRUE(test::pumpUntil([&] { return target.paints > before; }, 2000));

    handle.answer = TData::of(0);  // no window: nothing happens
    tools.work(THIWinTools::In::repaint, d);
}

}  // namespace
}  // namespace citrelle
