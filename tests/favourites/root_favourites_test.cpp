// The favourites joined to the root, against the local quote site: the add
// button's entry line, the notice, the favourites tab and the number shown.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "core/kinds/stream2hex.h"
#include "core/text_rules.h"
#include "core/win/list_box.h"
#include "core/win/main_form.h"
#include "core/win/memo.h"
#include "core/win/panel.h"
#include "favourites/favourites_store.h"
#include "favourites/quote_added_notice.h"
#include "panels/navigation_bar.h"
#include "shell/root_container.h"
#include "tests/support/recording_side_effects.h"
#include "tests/support/temp_folder.h"
#include "tests/support/win/quote_site.h"
#include "tests/support/win/window_helpers.h"
#include "toolbar/main_toolbar_ports.h"

namespace citrelle {
namespace {

using Bar = TClassChildPanel_DBF628;
using Store = TClassChildPanelEx_D49958;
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
        s.favouritesFile = folder.name1251(Store::kFileName);
        root = std::make_unique<TClassMainForm_D67FF0>(s);
        engine().start();
        ASSERT_TRUE(test::pumpUntil([&] { return number() == "42"; }, 15000));
    }

    Store& favourites() { return static_cast<Store&>(*root->favourites().child()); }
    TClassChildPanelEx_D6D014& notice() { return static_cast<TClassChildPanelEx_D6D014&>(*root->notice().child()); }
    std::string number() {
        TData d;
        root->navigationBar().get(Bar::Get::currentNumber, d);
        return toText(d);
    }
    void fireOutput(Output& out) {
        TData d;
        fire(out, d);
    }
    void pressAdd() { fireOutput(root->navigationBar().outputs[Bar::Out::add]); }
    std::string fileBytes() {
        std::ifstream in(folder.pathOf(Store::kFileName), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool noticeOnTop() { return GetWindow(root->mainForm().handle(), GW_CHILD) == notice().panel().handle(); }

    test::RecordingSideEffects effects;
    test::QuoteSite site;
    test::SharedTempFile quotes{kQuotesFile};
    test::TempFolder folder;
    std::string base;
    std::unique_ptr<TClassMainForm_D67FF0> root;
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

TEST_F(RootFavourites, TheFavouritesTabShowsTheListAndTheSelectedNumberUntilHidden) {
    std::ofstream(folder.pathOf(Store::kFileName), std::ios::binary) << "7>41\r\n";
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
    root->favourites().get(Store::Get::shown, shown);
    EXPECT_EQ(toInteger(shown), 0);
    EXPECT_EQ(GetWindow(favourites().panel().handle(), GW_HWNDNEXT), nullptr);
}

}  // namespace
}  // namespace citrelle
