// The root's two exports, end to end from the real favourites store and its
// file: "Сохранить цитату" in the favourites' menu (the text the favourites
// memo shows, under the number the navigation bar shows) and the save-all
// button (every entry of the file in order). The save dialog, the message box
// and the browser are the test's.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/kinds/stream2hex.h"
#include "core/side_effects.h"
#include "core/win/img_btn.h"
#include "core/win/list_box.h"
#include "core/win/main_form.h"
#include "core/win/memo.h"
#include "core/win/panel.h"
#include "core/win/popup_menu.h"
#include "core/win/resource_text.h"
#include "favourites/command_strip.h"
#include "favourites/favourites_store.h"
#include "favourites/html_document.h"
#include "panels/navigation_bar.h"
#include "shell/root_container.h"
#include "tests/support/recording_side_effects.h"
#include "tests/support/temp_folder.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {


const std::string kHomePage = "http://home.example/";

std::string entry(const std::string& number, const std::string& text) {
    return number + ">" + THIStream2Hex::toHex(text) + "\r\n";
}

class RootExports : public ::testing::Test {
protected:
    void SetUp() override { engine().reset(); }
    void TearDown() override {
        root.reset();
        engine().reset();
    }

    // The root on a favourites file holding `favourites`, running without
    // the start-up sequence and its fetches.
    void startRoot(const std::string& favourites) {
        writeFavourites(favourites);
        ProgramSettings settings;
        settings.siteUrl = "http://127.0.0.1:9";
        settings.homeUrl = kHomePage;
        settings.favouritesFile = folder.name1251(FavouritesStore::kFileName);
        root = std::make_unique<RootContainer>(settings);
        engine().switchOn();
        test::pump();
    }

    void writeFavourites(const std::string& bytes) {
        std::ofstream(folder.pathOf(FavouritesStore::kFileName), std::ios::binary) << bytes;
    }
    FavouritesStore& store() { return static_cast<FavouritesStore&>(*root->favourites().child()); }
    // The favourites tab's toggle.
    void showFavourites() {
        TData d;
        root->favourites().work(FavouritesStore::In::toggle, d);
        test::pump();
    }
    // Selects list position `position` with the keyboard, as a user would.
    void selectFavourite(int position) {
        HWND list = store().list().handle();
        SetFocus(list);
        SendMessageW(list, WM_KEYDOWN, VK_HOME, 0);
        for (int i = 0; i < position; ++i) SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
        test::pump();
    }
    void chooseSaveQuote() {
        SendMessageW(store().panel().handle(), WM_COMMAND, MAKEWPARAM(store().menu().commandId(0), 0), 0);
        test::pump();
    }
    void pressSaveAll() {
        auto& strip = static_cast<CommandStrip&>(*store().commandStrip().child());
        SendMessageW(strip.saveAllButton().handle(), BM_CLICK, 0, 0);
        test::pump();
    }
    void showNumber(const std::string& number) {
        TData d = TData::of(number);
        root->navigationBar().work(NavigationBar::In::number, d);
    }
    std::string barNumber() {
        TData d;
        root->navigationBar().get(NavigationBar::Get::currentNumber, d);
        return toText(d);
    }
    static std::string page(const std::vector<std::pair<std::string, std::string>>& quotes) {
        std::string out = htmlHeader(resourceText("Str3"), kHomePage) + "\r\n";
        for (const auto& [number, text] : quotes) out += htmlQuoteBlock(text, number) + "\r\n";
        return out + htmlFooter(kHomePage) + "\r\n";
    }

    test::TempFolder folder;
    test::RecordingSideEffects effects;
    std::unique_ptr<RootContainer> root;
};

TEST_F(RootExports, SingleExportTakesTheSelectedFavouriteUnderItsNumber) {
    startRoot(entry("30", "первая\r\n") + "без разделителя\r\n" + entry("512", "в избранном\r\nвторая & строка\r\n"));
    showFavourites();
    selectFavourite(1);
    // What the user sees: the memo's text, the entry's number on the bar.
    ASSERT_EQ(store().memo().windowText(), "в избранном\r\nвторая & строка\r\n");
    ASSERT_EQ(barNumber(), "512");
    effects.saveAnswer = folder.name1251("single");
    chooseSaveQuote();

    EXPECT_EQ(effects.texts("saveDialog"), std::vector<std::string>{"512"});
    EXPECT_EQ(test::fileContent(folder.pathOf("single.htm")), page({{"512", "в избранном\r\nвторая & строка\r\n"}}));
    EXPECT_EQ(effects.texts("shellOpen"), std::vector<std::string>{folder.name1251("single.htm")});
    EXPECT_TRUE(effects.texts("messageBox").empty());
}

// The menu belongs to the shown favourites; should it fire while they are
// hidden, the page holds what is on display, the quote view.
TEST_F(RootExports, SingleExportWithTheFavouritesHiddenTakesTheQuoteView) {
    startRoot(entry("30", "первая\r\n"));
    TData viewText = TData::of("в окне <цитата>");
    root->quoteView().work(THIMemo::In::settext, viewText);
    showNumber("77");
    effects.saveAnswer = folder.name1251("view.htm");
    chooseSaveQuote();

    EXPECT_EQ(effects.texts("saveDialog"), std::vector<std::string>{"77"});
    EXPECT_EQ(test::fileContent(folder.pathOf("view.htm")), page({{"77", "в окне <цитата>\r\n"}}));
}

TEST_F(RootExports, FavouritesExportWalksTheFileInOrderAndSkipsLinesWithoutSeparator) {
    startRoot(entry("1", "старая\r\n"));
    showFavourites();
    // Edited by hand while the program runs, with a line without '>' and an
    // empty one among the entries: the page holds the file as it is now.
    writeFavourites(entry("30", "третья\r\n") + "без разделителя\r\n" + "\r\n" +
                    entry("----", "<script>x()</script>\r\n") + entry("7", "%2 & %1\r\n"));
    effects.saveAnswer = folder.name1251("all.html");
    pressSaveAll();

    // The last entry's number is proposed.
    EXPECT_EQ(effects.texts("saveDialog"), std::vector<std::string>{"7"});
    EXPECT_EQ(test::fileContent(folder.pathOf("all.html")),
              page({{"30", "третья\r\n"}, {"----", "<script>x()</script>\r\n"}, {"7", "%2 & %1\r\n"}}));
    EXPECT_EQ(effects.texts("shellOpen"), std::vector<std::string>{folder.name1251("all.html")});
    // The list shows the file as the page does.
    EXPECT_EQ(store().list().items(), (std::vector<std::string>{"30", "----", "7"}));
}

TEST_F(RootExports, FavouritesExportOfNoFavouritesHasHeaderAndFooterOnly) {
    startRoot("");
    showFavourites();
    effects.saveAnswer = folder.name1251("none");
    pressSaveAll();
    EXPECT_EQ(effects.texts("saveDialog"), std::vector<std::string>{"citrelle"});
    EXPECT_EQ(test::fileContent(folder.pathOf("none.htm")), page({}));
}

TEST_F(RootExports, CancelWritesNothingAndAFailedWriteIsToldAndOpensNothing) {
    const std::string unwritable = folder.name1251("нет такой папки\\quote.htm");
    const struct {
        const char* what;
        bool all;
        std::optional<std::string> answer;
        std::vector<std::string> boxes;
    } cases[] = {
        {"single, cancelled", false, std::nullopt, {}},
        {"single, write fails", false, unwritable, {"Не удалось сохранить файл\r\n" + unwritable}},
        {"all, cancelled", true, std::nullopt, {}},
        {"all, write fails", true, unwritable, {"Не удалось сохранить файл\r\n" + unwritable}},
    };
    const std::string favourites = entry("42", "цитата\r\n");
    startRoot(favourites);
    showFavourites();
    selectFavourite(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        effects.calls.clear();
        effects.saveAnswer = c.answer;
        if (c.all)
            pressSaveAll();
        else
            chooseSaveQuote();

        EXPECT_EQ(effects.texts("saveDialog"), std::vector<std::string>{"42"});
        EXPECT_EQ(effects.texts("messageBox"), c.boxes);
        EXPECT_TRUE(effects.texts("shellOpen").empty());
        // Only the favourites file is in the folder, as it was.
        std::vector<std::string> files;
        for (const auto& f : std::filesystem::directory_iterator(folder.path()))
            files.push_back(f.path().filename().string());
        EXPECT_EQ(files, std::vector<std::string>{FavouritesStore::kFileName});
        EXPECT_EQ(test::fileContent(folder.pathOf(FavouritesStore::kFileName)), favourites);
    }
}

}  // namespace
}  // namespace citrelle
