// The tray icon and the popup menu, driven by the messages the shell and the
// menu send to the owner window.
#include <gtest/gtest.h>

#include "core/win/popup_menu.h"
#include "core/win/tray_icon.h"
#include "tests/support/elements.h"
#include "tests/support/win/window_fixtures.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {

using test::WindowTest;

// Drives a tray icon and popup menus on a real form window, partly through their input ports and
// partly through the messages that the shell, the system menu and a menu send to that window. In
// the tray tests the icon's five outputs go to one recorder under ports 0 to 4, so its list gives
// both the order and the value of what fired. Window state is asked of Windows itself, icon state
// of iconShown(). The icon is built on the form, so it comes after the base SetUp and goes before
// the base TearDown.
class TrayTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // KeepIcon is on here, so a test that needs the other behaviour builds a second icon on
        // the same form.
        tray = std::make_unique<THITrayIcon>(*form, TrayIconSettings{.Hint = "Citrelle - Два клика - Открыть",
                                                                     .KeepIcon = true});
        link(tray->click, rec, 0);
        link(tray->doubleclick, rec, 1);
        link(tray->down, rec, 2);
        link(tray->up, rec, 3);
        link(tray->move, rec, 4);
    }
    void TearDown() override {
        tray.reset();
        WindowTest::TearDown();
    }
    void input(std::uint16_t port) {
        TData d;
        tray->work(port, d);
    }
    bool visible() const { return IsWindowVisible(form->handle()) != FALSE; }

    std::unique_ptr<THITrayIcon> tray;
    test::Recorder rec;
};

TEST_F(TrayTest, HideAddsTheIconAndRestoreKeepsIt) {
    input(THITrayIcon::In::hide);
    ASSERT_FALSE(tray->noNotificationArea()) << "the system refused the tray icon";
    EXPECT_TRUE(tray->iconShown());
    EXPECT_FALSE(visible());

    input(THITrayIcon::In::restore);
    EXPECT_TRUE(visible());
    EXPECT_FALSE(IsIconic(form->handle()));
    EXPECT_TRUE(tray->iconShown());

    input(THITrayIcon::In::hide);  // the icon is already there
    EXPECT_FALSE(visible());
    EXPECT_TRUE(tray->iconShown());
}

TEST_F(TrayTest, ShowShowsTheWindowAtOnceAndAddsTheIconWhenIdle) {
    ShowWindow(form->handle(), SW_HIDE);
    input(THITrayIcon::In::show);
    EXPECT_TRUE(visible());
    EXPECT_FALSE(tray->iconShown()) << "the icon waits for the window's first idle moment";
    ASSERT_TRUE(test::pumpUntil([&] { return tray->iconShown(); }, 5000));
    EXPECT_TRUE(visible());
}

TEST_F(TrayTest, AMinimiseBeforeTheIdleMomentAddsTheIconOnce) {
    input(THITrayIcon::In::show);
    // Sent, not posted: the minimise is handled before the call returns and so overtakes the add
    // still waiting for an idle loop.
    SendMessageW(form->handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(tray->iconShown());
    EXPECT_FALSE(visible());
    // The waiting add finds the icon there and leaves the window hidden.
    test::pumpFor(100);
    EXPECT_TRUE(tray->iconShown());
    EXPECT_FALSE(visible());
}

TEST_F(TrayTest, ShowWithoutKeepIconShowsOnlyTheWindow) {
    THITrayIcon plain(*form, TrayIconSettings{.Hint = "x"});
    TData d;
    plain.work(THITrayIcon::In::show, d);
    EXPECT_TRUE(visible());
    // Long enough for a deferred add to run, had the input set one up.
    test::pumpFor(100);
    EXPECT_FALSE(plain.iconShown());
}

TEST_F(TrayTest, RestoreWithoutIconDoesNothing) {
    ShowWindow(form->handle(), SW_HIDE);
    input(THITrayIcon::In::restore);
    EXPECT_FALSE(visible());
    EXPECT_FALSE(tray->iconShown());
}

TEST_F(TrayTest, RestoreRemovesTheIconUnlessKept) {
    THITrayIcon plain(*form, TrayIconSettings{.Hint = "x"});
    TData d;
    plain.work(THITrayIcon::In::hide, d);
    EXPECT_TRUE(plain.iconShown());
    plain.work(THITrayIcon::In::restore, d);
    EXPECT_FALSE(plain.iconShown());
    EXPECT_TRUE(visible());
}

TEST_F(TrayTest, MinimiseHidesIntoTheTrayAndSystemRestoreTakesTheIconAway) {
    SendMessageW(form->handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(visible());
    EXPECT_FALSE(IsIconic(form->handle()));  // never an iconic window
    EXPECT_TRUE(tray->iconShown());

    // The system's own restore differs from the restore input: it removes the icon even though
    // this one has KeepIcon set.
    SendMessageW(form->handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(visible());
    EXPECT_FALSE(tray->iconShown());  // whatever keep-icon says

    SendMessageW(form->handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);  // the next minimise adds it again
    EXPECT_TRUE(tray->iconShown());
    EXPECT_FALSE(visible());
}

TEST_F(TrayTest, MouseMessagesFireInOrder) {
    struct Case {
        UINT message;
        std::vector<std::pair<std::uint16_t, std::int32_t>> fired;  // (output, value); -1: NULL
    };
    // Outputs are numbered as linked in SetUp; the value is 0 for the left button and 1 for the
    // right. A right release thus gives (0, 1) from click and then (3, 1) from up, and a middle
    // release gives nothing.
    const Case cases[] = {
        {WM_LBUTTONDOWN, {{2, 0}}},
        {WM_LBUTTONUP, {{3, 0}, {0, 0}}},  // left: up before click
        {WM_RBUTTONDOWN, {{2, 1}}},
        {WM_RBUTTONUP, {{0, 1}, {3, 1}}},  // right: click before up
        {WM_LBUTTONDBLCLK, {{1, 0}}},
        {WM_RBUTTONDBLCLK, {{1, 1}}},
        {WM_MOUSEMOVE, {{4, -1}}},
        {WM_MBUTTONUP, {}},
    };
    for (const Case& c : cases) {
        rec.seen.clear();
        // The shell's callback carries the icon's number in wParam, here 1, and the mouse message
        // in lParam.
        SendMessageW(form->handle(), THITrayIcon::kCallbackMessage, 1, c.message);
        // An assert, because the loop below indexes rec.seen by the length of the expected list.
        ASSERT_EQ(rec.seen.size(), c.fired.size()) << std::hex << c.message;
        for (std::size_t i = 0; i < c.fired.size(); ++i) {
            EXPECT_EQ(rec.seen[i].first, c.fired[i].first) << std::hex << c.message;
            if (c.fired[i].second < 0) {
                EXPECT_TRUE(rec.seen[i].second.isNull());
            } else {
                EXPECT_EQ(rec.seen[i].second.type, DataType::Integer);
                EXPECT_EQ(rec.seen[i].second.integer, c.fired[i].second);
            }
        }
    }
}

TEST_F(TrayTest, ShellRestartAddsTheIconAgainAndDestructionRemovesIt) {
    input(THITrayIcon::In::hide);
    ASSERT_TRUE(tray->iconShown());
    // RegisterWindowMessageW gives the same number for the same text all session long, so this
    // equals the message the shell broadcasts when it creates a new taskbar, which starts without
    // the earlier icons.
    SendMessageW(form->handle(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(tray->iconShown());
    // Only the window goes here; the tray object lives on until TearDown and must know that its
    // icon left with the window.
    DestroyWindow(form->handle());
    EXPECT_FALSE(tray->iconShown());
}

TEST_F(TrayTest, CloseToTrayTurnsAUserCloseIntoHiding) {
    // Leaves the new icon as the only one answering the window's messages, so the fixture's icon
    // cannot take part in the close.
    tray.reset();
    THITrayIcon closing(*form, TrayIconSettings{.Hint = "x", .CloseToTray = true});
    SendMessageW(form->handle(), WM_CLOSE, 0, 0);
    ASSERT_NE(form->handle(), nullptr);
    EXPECT_FALSE(visible());
    EXPECT_TRUE(closing.iconShown());
}

// Another icon of the same window and number already holds the place, so
// adding fails the way it does where the system has no notification area.
TEST_F(TrayTest, WithoutANotificationAreaMinimiseKeepsTheWindowReachable) {
    // An icon is identified by window and number together, and NIM_ADD refuses a pair already in
    // use. No uFlags are set, as the entry only has to occupy the pair.
    NOTIFYICONDATAW taken{};
    taken.cbSize = sizeof taken;
    taken.hWnd = form->handle();
    taken.uID = 1;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &taken));

    SendMessageW(form->handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(tray->noNotificationArea());
    EXPECT_FALSE(tray->iconShown());
    EXPECT_TRUE(IsIconic(form->handle()));  // minimised as any window, not hidden
    EXPECT_TRUE(GetWindowLongPtrW(form->handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW);  // with a taskbar button

    // Back to a normal window, so that the hide input has to minimise it anew. A minimised window
    // still counts as visible for IsWindowVisible, hence both expectations hold together.
    ShowWindow(form->handle(), SW_RESTORE);
    input(THITrayIcon::In::hide);
    EXPECT_TRUE(IsIconic(form->handle()));
    EXPECT_TRUE(visible());
    Shell_NotifyIconW(NIM_DELETE, &taken);
}

class PopupMenuTest : public WindowTest {};

TEST_F(PopupMenuTest, ChosenIndexCountsSeparators) {
    // The separator takes index 1, so the last item is number 3, not 2.
    THIPopupMenu menu(*form, PopupMenuSettings{.Items = "Развернуть\r\n-\r\nСвернуть\r\nВыход"});
    test::Recorder rec;
    link(menu.chosen, rec, 0);
    ASSERT_EQ(menu.itemCount(), 4);
    EXPECT_EQ(GetMenuItemCount(menu.menu()), 4);
    wchar_t text[32] = {};
    GetMenuStringW(menu.menu(), 3, text, 32, MF_BYPOSITION);
    EXPECT_STREQ(text, L"Выход");

    // The form a menu choice takes: the command in the low word, 0 in the high word and in lParam.
    PostMessageW(form->handle(), WM_COMMAND, MAKEWPARAM(menu.commandId(3), 0), 0);
    ASSERT_TRUE(test::pumpUntil([&] { return !rec.seen.empty(); }));
    EXPECT_EQ(rec.seen[0].second.type, DataType::Integer);
    EXPECT_EQ(rec.seen[0].second.integer, 3);
}

TEST_F(PopupMenuTest, TwoMenusOfOneOwnerKeepTheirCommandsApart) {
    THIPopupMenu tray(*form, PopupMenuSettings{.Items = "a\nb\nc"});
    THIPopupMenu favourites(*form, PopupMenuSettings{.Items = "Сохранить цитату\nУдалить цитату"});
    test::Recorder rec;
    link(tray.chosen, rec, 0);
    link(favourites.chosen, rec, 1);
    // Posted messages keep their order, so index 1 of favourites is recorded before index 0 of
    // tray. An index counts within its own menu, while the commands must differ for the shared
    // owner to tell them apart.
    PostMessageW(form->handle(), WM_COMMAND, MAKEWPARAM(favourites.commandId(1), 0), 0);
    PostMessageW(form->handle(), WM_COMMAND, MAKEWPARAM(tray.commandId(0), 0), 0);
    ASSERT_TRUE(test::pumpUntil([&] { return rec.seen.size() == 2; }));
    EXPECT_EQ(rec.seen[0].first, 1);
    EXPECT_EQ(rec.seen[0].second.integer, 1);
    EXPECT_EQ(rec.seen[1].first, 0);
    EXPECT_EQ(rec.seen[1].second.integer, 0);
}

TEST_F(PopupMenuTest, PopupFiresClosedWhenTheMenuCloses) {
    THIPopupMenu menu(*form, PopupMenuSettings{.Items = "a\nb"});
    test::Recorder rec;
    link(menu.closed, rec, 0);
    link(menu.chosen, rec, 1);
    // The menu runs its own loop; a thread timer ends it from inside.
    UINT_PTR timer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) { EndMenu(); });
    TData d;
    // Returns only once the menu has closed, so the timer has to be running before it.
    menu.work(THIPopupMenu::In::popup, d);
    KillTimer(nullptr, timer);
    // Exactly one entry also shows that a menu ended without a choice leaves chosen silent.
    ASSERT_EQ(rec.seen.size(), 1u);
    EXPECT_EQ(rec.seen[0].first, 0);
    EXPECT_TRUE(rec.seen[0].second.isNull());
}

}  // namespace
}  // namespace citrelle
