// The favourites joined to the root, against the local quote site: the add
// button's entry line, the notice, the favourites tab and the number shown.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "core/kinds/stream2hex.h"
#include "core/win/clipboard.h"
#include "core/win/edit.h"
#include "core/win/label.h"
#include "core/text_rules.h"
#include "core/win/list_box.h"
#include "core/win/main_form.h"
#include "core/win/memo.h"
#include "core/win/panel.h"
#include "core/win/popup_menu.h"
#include "favourites/favourites_store.h"
#include "favourites/quote_added_notice.h"
#include "panels/header_panel.h"
#include "panels/navigation_bar.h"
#include "shell/root_container.h"
#include "tests/support/recording_side_effects.h"
#include "tests/support/temp_folder.h"
#include "tests/support/win/keyboard.h"
#include "tests/support/win/quote_site.h"
#include "tests/support/win/window_helpers.h"
#include "toolbar/main_toolbar_ports.h"

namespace citrelle {
namespace {

using Toolbar = MainToolbarPorts;

const char* const kQuotesFile =
    "== 42\n"
    "Line one\n"
    "Строка два\n";

class RootFavourites : public ::testing::Test {
protected:
    void SetUp() override {
        engine().reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\citrelle");
        base = site.start("--data " + quotes.unixPath());
    }
    void TearDown() override {
        root.reset();
        engine().reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\citrelle");
    }

    void startRoot() {
        ProgramSettings s;
        s.siteUrl = base;
        s.homeUrl = base + "/";
        s.updateUrl = base + "/ver.txt";
        s.favouritesFile = folder.name1251(FavouritesStore::kFileName);
        root = std::make_unique<RootContainer>(s);
        engine().start();
        ASSERT_TRUE(test::pumpUntil([&] { return number() == "42"; }, 15000));
    }

    FavouritesStore& favourites() { return static_cast<FavouritesStore&>(*root->favourites().child()); }
    QuoteAddedNotice& notice() { return static_cast<QuoteAddedNotice&>(*root->notice().child()); }
    std::string number() {
        TData d;
        root->navigationBar().get(NavigationBar::Get::currentNumber, d);
        return toText(d);
    }
    void fireOutput(Output& out) {
        TData d;
        fire(out, d);
    }
    void pressAdd() { fireOutput(root->navigationBar().outputs[NavigationBar::Out::add]); }
    std::string fileBytes() {
        std::ifstream in(folder.pathOf(FavouritesStore::kFileName), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool shown() {
        TData d;
        root->favourites().get(FavouritesStore::Get::shown, d);
        return toInteger(d) == 1;
    }
    // The key pressed on `window` as the message loop takes it.
    bool press(HWND window, UINT key, bool ctrl = false) {
        const test::HeldKeys held(ctrl);
        return root->mainForm().takeShortcut({window, WM_KEYDOWN, key, 0, 0, {}});
    }
    void selectFirstFavourite() {
        HWND list = favourites().list().handle();
        SetFocus(list);
        SendMessageW(list, WM_KEYDOWN, VK_HOME, 0);
    }
    bool noticeOnTop() { return GetWindow(root->mainForm().handle(), GW_CHILD) == notice().panel().handle(); }

    test::RecordingSideEffects effects;
    test::QuoteSite site;
    test::SharedTempFile quotes{kQuotesFile};
    test::TempFolder folder;
    std::string base;
    std::unique_ptr<RootContainer> root;
};

TEST_F(RootFavourites, AddStoresTheNumberAndTheViewsTextInHexThenShowsTheNotice) {
    startRoot();
    const std::string viewText = memoText(root->quoteView().windowText());
    ASSERT_TRUE(viewText.ends_with("\r\n"));
    EXPECT_FALSE(noticeOnTop());

    pressAdd();
    EXPECT_EQ(fileBytes(), "42>" + THIStream2Hex::toHex(viewText) + "\r\n");
    EXPECT_TRUE(noticeOnTop());
    ASSERT_TRUE(test::pumpUntil([&] { return !noticeOnTop(); }, 5000));

    // The same quote again is refused, and no notice claims otherwise.
    pressAdd();
    EXPECT_FALSE(noticeOnTop());
    ASSERT_EQ(effects.texts("messageBox"), std::vector<std::string>{"Такая цитата уже есть в Избранных"});
    EXPECT_EQ(fileBytes(), "42>" + THIStream2Hex::toHex(viewText) + "\r\n");
}

// A screen reader or an automation tool reads the list from its own process:
// every item must come whole, the six-digit numbers and a long one as well.
TEST_F(RootFavourites, AnotherProcessReadsEveryFavouritesWholeNumber) {
    std::vector<std::string> numbers{"110611", "7", "----", "123456789012"};
    for (int i = 0; i < 996; ++i) numbers.push_back(std::to_string(100000 + (i * 7919) % 900000));
    {
        std::ofstream file(folder.pathOf(FavouritesStore::kFileName), std::ios::binary);
        for (const auto& n : numbers) file << n << ">41\r\n";
    }
    startRoot();
    fireOutput(root->mainToolbar().outputs[Toolbar::Out::favouritesTab]);
    test::pump();

    const test::ProgramRun run =
        test::runPumping(L"\"" + test::QuoteSite::windowsPathOf(CITRELLE_WINPROBE_EXE) + L"\" --list");
    ASSERT_EQ(run.exitCode, 0u) << run.out;
    std::string expected;
    for (const auto& n : numbers) expected += n + "\n";
    EXPECT_EQ(run.out, expected);
}

TEST_F(RootFavourites, TheFavouritesTabShowsTheListAndTheSelectedNumberUntilHidden) {
    std::ofstream(folder.pathOf(FavouritesStore::kFileName), std::ios::binary) << "7>41\r\n";
    startRoot();
    MultiElement& toolbar = root->mainToolbar();
    fireOutput(toolbar.outputs[Toolbar::Out::favouritesTab]);
    EXPECT_EQ(GetWindow(root->mainForm().handle(), GW_CHILD), favourites().panel().handle());
    EXPECT_EQ(favourites().list().items(), std::vector<std::string>{"7"});

    HWND list = favourites().list().handle();
    SetFocus(list);
    SendMessageW(list, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(number(), "7");
    EXPECT_EQ(favourites().memo().windowText(), "A");

    // Leaving the favourites brings the last random number back a little later.
    fireOutput(toolbar.outputs[Toolbar::Out::favouritesTab]);
    EXPECT_EQ(number(), "7");
    EXPECT_TRUE(test::pumpUntil([&] { return number() == "42"; }, 5000));

    // Another source tab hides them too.
    fireOutput(toolbar.outputs[Toolbar::Out::favouritesTab]);
    fireOutput(toolbar.outputs[Toolbar::Out::hideFavourites]);
    TData shown;
    root->favourites().get(FavouritesStore::Get::shown, shown);
    EXPECT_EQ(toInteger(shown), 0);
    EXPECT_EQ(GetWindow(favourites().panel().handle(), GW_HWNDNEXT), nullptr);
}

TEST_F(RootFavourites, CtrlCAndTheMenuCopyTheSelectedFavouriteWithItsNumberAndPage) {
    const std::string text = "Первая строка\r\nвторая\r\n";
    std::ofstream(folder.pathOf(FavouritesStore::kFileName), std::ios::binary)
        << "7>" << THIStream2Hex::toHex(text) << "\r\n" << "8>41\r\n";
    startRoot();
    const HWND form = root->mainForm().handle();
    ASSERT_TRUE(press(form, '4', true));
    ASSERT_TRUE(shown());
    selectFirstFavourite();
    const std::string copied = "Первая строка\r\nвторая\r\n#7 " + base + "/quote/7";

    ASSERT_TRUE(copyToClipboard(form, "before"));
    EXPECT_TRUE(press(favourites().list().handle(), 'C', true));
    EXPECT_EQ(test::clipboardText(), copied);

    ASSERT_TRUE(copyToClipboard(form, "before"));
    SendMessageW(favourites().panel().handle(), WM_COMMAND, MAKEWPARAM(favourites().menu().commandId(2), 0), 0);
    EXPECT_EQ(test::clipboardText(), copied);

    // Back on the quotes, Ctrl+C copies the quote on display again.
    ASSERT_TRUE(press(form, '3', true));
    ASSERT_FALSE(shown());
    // (once the quote the tab asked for has come)
    EXPECT_TRUE(test::pumpUntil([&] {
        return press(form, 'C', true) && test::clipboardText().ends_with("#42 " + base + "/quote/42");
    }, 10000)) << test::clipboardText();
}

TEST_F(RootFavourites, TheKeysReachTheTabsTheSearchTheAboutBoxAndTheTray) {
    std::ofstream(folder.pathOf(FavouritesStore::kFileName), std::ios::binary) << "7>41\r\n8>42\r\n";
    startRoot();
    const HWND form = root->mainForm().handle();
    auto title = [&] {
        return static_cast<HeaderPanel&>(*root->headerPanel().child()).title().windowText();
    };
    struct Case {
        UINT key;
        const char* title;
    };
    const Case tabs[] = {{'1', "Апрувированные цитаты"}, {'2', "Цитаты Бездны"}, {'3', "Лучшие цитаты портала"}};
    for (const Case& c : tabs) {
        SCOPED_TRACE(c.title);
        EXPECT_TRUE(press(form, c.key, true));
        EXPECT_EQ(title(), c.title);
    }
    // On the random quotes the next quote may be asked for; there is no previous one.
    EXPECT_TRUE(press(form, VK_RIGHT));
    EXPECT_FALSE(press(form, VK_LEFT));

    // Ctrl+F shows the favourites and puts the focus in their search; typing filters.
    EXPECT_TRUE(press(form, 'F', true));
    EXPECT_TRUE(shown());
    const HWND field = favourites().search().handle();
    EXPECT_EQ(GetFocus(), field);
    SetWindowTextW(field, L"8");
    EXPECT_EQ(favourites().list().items(), std::vector<std::string>{"8"});
    // The favourites hide the navigation buttons, so the arrows stay with the list; a second Ctrl+F keeps them shown.
    EXPECT_FALSE(press(favourites().list().handle(), VK_RIGHT));
    EXPECT_FALSE(press(favourites().list().handle(), 'D', true));
    EXPECT_TRUE(press(form, 'F', true));
    EXPECT_TRUE(shown());
    // Ctrl+4 is the favourites tab: it hides them, and the focus leaves the search.
    EXPECT_TRUE(press(form, '4', true));
    EXPECT_FALSE(shown());
    EXPECT_NE(GetFocus(), field);

    effects.calls.clear();
    EXPECT_TRUE(press(form, VK_F1));
    ASSERT_EQ(effects.calls.size(), 1u);
    EXPECT_EQ(effects.calls[0].kind, "messageBox");
    EXPECT_EQ(effects.calls[0].caption, "Citrelle");

    EXPECT_TRUE(press(form, VK_ESCAPE));
    EXPECT_TRUE(!IsWindowVisible(form) || IsIconic(form));
}

}  // namespace
}  // namespace citrelle
