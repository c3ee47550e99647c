// Docking, stacking and the shared inputs of the window base, with real windows.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "core/win/handles.h"
#include "core/win/memo.h"
#include "core/win/top_level.h"
#include "tests/support/win/picture.h"
#include "tests/support/win/window_fixtures.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {

using test::sameRect;
using test::show;
using test::TestPanel;
using LayoutTest = test::WindowTest;

WinSettings docked(int align, int w, int h) {
    WinSettings s;
    s.Width = w;
    s.Height = h;
    s.Align = align;
    return s;
}

// The strips of the main window: a view filling the rest, created first, then
// a toolbar on top, the progress bar and the navigation bar along the bottom;
// the navigation bar holds its button group on the right.
TEST_F(LayoutTest, MainWindowStripsAtTwoSizes) {
    THIMemo view(*form, docked(align::Client, 627, 527));
    TestPanel toolbar(*form, docked(align::Top, 627, 43));
    TestPanel progress(*form, docked(align::Bottom, 627, 10));
    TestPanel bar(*form, docked(align::Bottom, 627, 44));
    TestPanel buttons(bar, docked(align::Right, 192, 42));
    TestPanel buffer(*form, WinSettings{.Left = 45, .Top = 25, .Width = 1, .Height = 1, .Visible = false});

    struct Case {
        int w, h;
    };
    for (Case c : {Case{627, 537}, Case{900, 650}, Case{500, 300}}) {
        resizeClient(c.w, c.h);
        ASSERT_TRUE(sameRect(client(), RECT{0, 0, c.w, c.h})) << show(client());
        EXPECT_TRUE(sameRect(test::rectInParent(toolbar.handle()), RECT{0, 0, c.w, 43}));
        EXPECT_TRUE(sameRect(test::rectInParent(progress.handle()), RECT{0, c.h - 10, c.w, c.h}));
        EXPECT_TRUE(sameRect(test::rectInParent(bar.handle()), RECT{0, c.h - 54, c.w, c.h - 10}));
        EXPECT_TRUE(sameRect(test::rectInParent(view.handle()), RECT{0, 43, c.w, c.h - 54}))
            << c.w << "x" << c.h << " " << show(test::rectInParent(view.handle()));
        EXPECT_TRUE(sameRect(test::rectInParent(buttons.handle()), RECT{c.w - 192, 0, c.w, 44}));
        EXPECT_TRUE(sameRect(test::rectInParent(buffer.handle()), RECT{45, 25, 46, 26}));
    }
}

// Deferred while the windows are made, each container docks once when the
// layouts are flushed, parents first, and ends where docking at once puts it.
TEST_F(LayoutTest, DeferredDockingEndsWhereDockingAtOnceDoes) {
    resizeClient(627, 537);
    form->topLevelPart()->deferLayouts();
    THIMemo view(*form, docked(align::Client, 627, 527));
    TestPanel toolbar(*form, docked(align::Top, 627, 43));
    TestPanel bar(*form, docked(align::Bottom, 627, 44));
    TestPanel buttons(bar, docked(align::Right, 192, 42));
    TestPanel first(buttons, docked(align::Left, 90, 42));
    EXPECT_TRUE(sameRect(test::rectInParent(view.handle()), RECT{0, 0, 627, 527}))
        << "docked before the flush: " << show(test::rectInParent(view.handle()));

    form->topLevelPart()->flushLayouts();
    EXPECT_TRUE(sameRect(test::rectInParent(toolbar.handle()), RECT{0, 0, 627, 43}));
    EXPECT_TRUE(sameRect(test::rectInParent(bar.handle()), RECT{0, 493, 627, 537}));
    EXPECT_TRUE(sameRect(test::rectInParent(view.handle()), RECT{0, 43, 627, 493}))
        << show(test::rectInParent(view.handle()));
    EXPECT_TRUE(sameRect(test::rectInParent(buttons.handle()), RECT{435, 0, 627, 44}));
    EXPECT_TRUE(sameRect(test::rectInParent(first.handle()), RECT{0, 0, 90, 44}));

    // From then on every change docks at once again.
    resizeClient(700, 537);
    EXPECT_TRUE(sameRect(test::rectInParent(buttons.handle()), RECT{508, 0, 700, 44}));
}

TEST_F(LayoutTest, HidingADockedStripGivesItsRoomToTheRest) {
    resizeClient(600, 400);
    THIMemo view(*form, docked(align::Client, 10, 10));
    TestPanel bar(*form, docked(align::Bottom, 600, 44));
    EXPECT_EQ(test::rectInParent(view.handle()).bottom, 356);

    TData off = TData::of(0);
    bar.setVisible(isTrue(off));
    EXPECT_FALSE(IsWindowVisible(bar.handle()));
    EXPECT_EQ(test::rectInParent(view.handle()).bottom, 400);

    bar.raise();
    EXPECT_TRUE(IsWindowVisible(bar.handle()));
    EXPECT_EQ(test::rectInParent(view.handle()).bottom, 356);
}

// A later sibling covers an earlier one; raise and lower change that.
TEST_F(LayoutTest, StackingFollowsCreationThenRaiseAndLower) {
    TestPanel notice(*form, WinSettings{.Width = 100, .Height = 100});
    TestPanel favourites(*form, WinSettings{.Width = 100, .Height = 100, .Visible = false});
    THIMemo view(*form, WinSettings{.Width = 100, .Height = 100});
    auto top = [&] { return GetWindow(form->handle(), GW_CHILD); };
    auto bottom = [&] { return GetWindow(top(), GW_HWNDLAST); };

    EXPECT_EQ(top(), view.handle());
    EXPECT_EQ(bottom(), notice.handle());
    EXPECT_EQ(GetWindow(view.handle(), GW_HWNDNEXT), favourites.handle());
    EXPECT_FALSE(IsWindowVisible(favourites.handle()));

    favourites.raise();  // shown over the view, without taking the focus
    EXPECT_EQ(top(), favourites.handle());
    EXPECT_TRUE(IsWindowVisible(favourites.handle()));
    EXPECT_NE(GetFocus(), favourites.handle());

    favourites.lower();  // behind everything, still visible
    EXPECT_EQ(bottom(), favourites.handle());
    EXPECT_TRUE(IsWindowVisible(favourites.handle()));

    TData memoRaise;
    view.work(THIMemo::In::lower, memoRaise);
    EXPECT_EQ(bottom(), view.handle());
    view.work(THIMemo::In::raise, memoRaise);
    EXPECT_EQ(top(), view.handle());
}

TEST_F(LayoutTest, VisibleAndEnabledFollowTheTruthRule) {
    THIMemo memo(*form, WinSettings{.Width = 100, .Height = 100});
    struct Case {
        TData item;
        bool on;
    };
    const Case cases[] = {
        {TData::of(0), false},  {TData::of(1), true},         {TData::of(0), false},
        {TData::of("0"), true},  // a text is true, whatever it says
        {TData::of(0), false},  {TData::null(), true},        {TData::of(-1), true},
    };
    for (const Case& c : cases) {
        TData v = c.item, e = c.item;
        memo.work(THIMemo::In::visible, v);
        memo.work(THIMemo::In::enabled, e);
        EXPECT_EQ(IsWindowVisible(memo.handle()) != FALSE, c.on) << toText(c.item);
        EXPECT_EQ(IsWindowEnabled(memo.handle()) != FALSE, c.on) << toText(c.item);
    }
}

TEST_F(LayoutTest, ColourAndFontColourReachASystemControl) {
    WinSettings s{.Width = 100, .Height = 100, .Color = webColor(0xFFFBF0)};
    s.Font.color = webColor(0x0000FF);
    THIMemo memo(*form, s);
    HDC dc = GetDC(memo.handle());
    // The read-only box asks its parent for colours; the parent hands the question back to the box.
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(form->handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(memo.handle())));
    EXPECT_EQ(GetBkColor(dc), RGB(0xFF, 0xFB, 0xF0));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0xFF));
    LOGBRUSH lb{};
    ASSERT_TRUE(GetObjectW(brush, sizeof lb, &lb));
    EXPECT_EQ(lb.lbColor, RGB(0xFF, 0xFB, 0xF0));
    ReleaseDC(memo.handle(), dc);
}

// The tooltip windows of this thread owned by `owner`.
std::vector<HWND> tooltipsOf(HWND owner) {
    struct Search {
        HWND owner;
        std::vector<HWND> found;
    } s{owner, {}};
    EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        wchar_t cls[64] = {};
        GetClassNameW(h, cls, 64);
        if (lstrcmpiW(cls, TOOLTIPS_CLASSW) == 0 && GetWindow(h, GW_OWNER) == s->owner) s->found.push_back(h);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// The hint a tooltip holds for the child window `tool` of `owner`.
std::wstring toolText(HWND tip, HWND owner, HWND tool) {
    wchar_t text[80] = {};
    TTTOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.hwnd = owner;
    ti.uId = reinterpret_cast<UINT_PTR>(tool);
    ti.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&ti));
    return text;
}

TEST_F(LayoutTest, HintsShareOneTooltipPerTopLevelWindow) {
    TestPanel a(*form, WinSettings{.Width = 50, .Height = 20, .Hint = "Предыдущая цитата"});
    TestPanel b(*form, WinSettings{.Width = 50, .Height = 20, .Hint = "Следующая цитата"});
    TestPanel none(*form, WinSettings{.Width = 50, .Height = 20});
    std::vector<HWND> tips = tooltipsOf(form->handle());
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(SendMessageW(tips[0], TTM_GETTOOLCOUNT, 0, 0), 2);
    EXPECT_EQ(toolText(tips[0], form->handle(), b.handle()), L"Следующая цитата");
}

// Hints made while the window is built join the tooltip once it is idle, each
// with its last text; a window gone by then is left out.
TEST_F(LayoutTest, HintsMadeWhileTheWindowIsBuiltJoinTheTooltipWhenIdle) {
    form->topLevelPart()->deferLayouts();
    TestPanel a(*form, WinSettings{.Width = 50, .Height = 20, .Hint = "Предыдущая цитата"});
    TestPanel b(*form, WinSettings{.Width = 50, .Height = 20, .Hint = "Следующая"});
    auto gone = std::make_unique<TestPanel>(*form, WinSettings{.Width = 50, .Height = 20, .Hint = "Удалить"});
    b.setHint("Следующая цитата");
    gone.reset();
    form->topLevelPart()->flushLayouts();
    EXPECT_TRUE(tooltipsOf(form->handle()).empty()) << "registered before the window was idle";

    std::vector<HWND> tips;
    ASSERT_TRUE(test::pumpUntil([&] { return !(tips = tooltipsOf(form->handle())).empty(); }, 5000));
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(SendMessageW(tips[0], TTM_GETTOOLCOUNT, 0, 0), 2);
    EXPECT_EQ(toolText(tips[0], form->handle(), a.handle()), L"Предыдущая цитата");
    EXPECT_EQ(toolText(tips[0], form->handle(), b.handle()), L"Следующая цитата");

    // From then on a hint joins at once.
    TestPanel c(*form, WinSettings{.Width = 50, .Height = 20, .Hint = "Копировать"});
    EXPECT_EQ(SendMessageW(tips[0], TTM_GETTOOLCOUNT, 0, 0), 3);
}

TEST_F(LayoutTest, HandleOutputNamesTheWindow) {
    THIMemo memo(*form, WinSettings{});
    TData h;
    memo.get(THIMemo::Get::handle, h);
    EXPECT_EQ(reinterpret_cast<HWND>(static_cast<std::intptr_t>(h.integer)), memo.handle());
    EXPECT_EQ(Win::fromHandle(memo.handle()), &memo);
    EXPECT_EQ(Win::fromHandle(form->applicationWindow()), nullptr);
}

// Only a window that has an element gives one back, however deep it lies; a
// window made beside the elements gives nothing, whatever its user data holds.
TEST_F(LayoutTest, OnlyAWindowWithAnElementGivesItBack) {
    TestPanel panel(*form, WinSettings{.Width = 200, .Height = 100});
    auto memo = std::make_unique<THIMemo>(panel, WinSettings{.Width = 100, .Height = 50});
    EXPECT_EQ(Win::fromHandle(panel.handle()), &panel);
    EXPECT_EQ(Win::fromHandle(memo->handle()), memo.get());
    EXPECT_EQ(Win::fromHandle(form->handle()), form);

    const auto foreign = [&](HWND parent, DWORD style) {
        HWND hwnd = CreateWindowExW(0, L"STATIC", L"", style, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&panel));
        return UniqueWindow(hwnd);
    };
    const UniqueWindow child = foreign(panel.handle(), WS_CHILD);
    const UniqueWindow topLevel = foreign(nullptr, WS_POPUP);
    EXPECT_EQ(Win::fromHandle(child.get()), nullptr);
    EXPECT_EQ(Win::fromHandle(topLevel.get()), nullptr);

    const HWND gone = memo->handle();
    memo.reset();
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_EQ(Win::fromHandle(gone), nullptr);
}

}  // namespace
}  // namespace citrelle
