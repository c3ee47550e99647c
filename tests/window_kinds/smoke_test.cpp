// A real window, Cyrillic text through the UTF-16 boundary under a
// non-Russian locale, and a timer ticking in a real message loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/text_rules.h"
#include "core/win/main_form.h"
#include "core/win/memo.h"
#include "core/win/timer.h"
#include "tests/support/elements.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {

using Smoke = test::EngineTest;

// Where the suite runs, told once before its tests: a line for the log, not a
// test. The Cyrillic test below proves most under an ANSI code page other than 1251.
class WhereItRuns : public ::testing::Environment {
public:
    void SetUp() override {
        const std::string wine = test::wineVersion();
        if (wine.empty()) std::printf("running on Windows (ANSI code page %u)\n", GetACP());
        else std::printf("running under Wine %s (ANSI code page %u)\n", wine.c_str(), GetACP());
    }
};
// GoogleTest owns the environments it is given.
[[maybe_unused]] ::testing::Environment* const kWhereItRuns = ::testing::AddGlobalTestEnvironment(new WhereItRuns);

TEST_F(Smoke, CyrillicTextThroughAWindow) {
    MainFormSettings quiet;
    quiet.StorageName.clear();
    THIMainForm form(mainFormWindow(), quiet);
    ASSERT_NE(form.handle(), nullptr);
    THIMemo memo(form, WinSettings{.Width = 300, .Height = 200});
    ASSERT_NE(memo.handle(), nullptr);

    TData d = TData::of("Привет, мир\r\nЁлка");
    memo.work(THIMemo::In::settext, d);

    // The window holds UTF-16 Cyrillic, not Latin letters of the ANSI page.
    std::wstring shown(64, L'\0');
    shown.resize(static_cast<std::size_t>(GetWindowTextW(memo.handle(), shown.data(), 64)));
    EXPECT_EQ(shown, L"Привет, мир\r\nЁлка");

    TData text;
    memo.get(THIMemo::Get::text, text);
    EXPECT_EQ(text.text, "Привет, мир\r\nЁлка\r\n");
    EXPECT_EQ(test::windowText(form.handle()), "Citrelle 2.0");
}

TEST_F(Smoke, TimerTicksInAMessageLoop) {
    THITimer timer(TimerSettings{.Interval = 10, .Enabled = true, .AutoStop = 3});
    test::Recorder rec;
    link(timer.tick, rec, 0);
    link(timer.stopped, rec, 1);
    ASSERT_TRUE(test::pumpUntil([&] { return rec.count(1) == 1; }));
    EXPECT_EQ(rec.count(0), 3u);
    EXPECT_FALSE(timer.running());
}

}  // namespace
}  // namespace citrelle
