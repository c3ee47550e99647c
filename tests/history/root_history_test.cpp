// The reading history in the root, against the local quote site: every quote
// shown recorded, the view opened by Ctrl+H and the tray menu, its search, Esc
// back to the quotes, copy, add to the favourites, the quote's page, the list
// read from another process, and history_size 0.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/kinds/stream2hex.h"
#include "core/win/edit.h"
#include "core/win/label.h"
#include "core/win/list_box.h"
#include "core/win/main_form.h"
#include "core/win/memo.h"
#include "core/win/panel.h"
#include "core/win/popup_menu.h"
#include "favourites/favourites_store.h"
#include "history/history_file.h"
#include "history/history_view.h"
#include "history/std_history_files.h"
#include "panels/navigation_bar.h"
#include "quotes/quote_source.h"
#include "shell/program_settings.h"
#include "shell/root_container.h"
#include "shell/root_units.h"
#include "tests/support/recording_side_effects.h"
#include "tests/support/temp_folder.h"
#include "tests/support/win/keyboard.h"
#include "tests/support/win/quote_site.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {

// Only two quotes, so whichever one the site picks at random, the tests know it is 42 or 43.
const char* const kQuotesFile =
    "== 42\n"
    "Line one\n"
    "Строка два\n"
    "== 43\n"
    "Ёлка в лесу\n";

// Runs the whole root against a local quote site, with its files in a temporary folder. Tests
// write a history file first if they need one, then call startRoot, press keys or choose menu
// items, and look at the view's windows or at the file on disk.
class RootHistory : public ::testing::Test {
protected:
    void SetUp() override {
        engine().reset();
        // The program's registry key is removed before and after each test, so that no state
        // passes from one to the next.
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\citrelle");
        base = site.start("--data " + quotes.unixPath());
    }
    void TearDown() override {
        // The root goes before the engine is reset, so it is never left standing on an engine that
        // has been cleared.
        root.reset();
        engine().reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\citrelle");
    }

    // The size defaults to 10000, the same value the settings fall back to. All file paths point
    // into the temporary folder.
    void startRoot(std::size_t historySize = 10000) {
        ProgramSettings s;
        s.siteUrl = base;
        s.homeUrl = base + "/";
        s.updateUrl = base + "/ver.txt";
        s.favouritesFile = folder.name1251(FavouritesStore::kFileName);
        s.historyFile = folder.name1251(HistoryView::kFileName);
        s.pageFolder = folder.name1251("");
        s.historySize = historySize;
        root = std::make_unique<RootContainer>(s);
        engine().start();
        // Waits for the first quote, as loading it takes time. A failed assertion here leaves only
        // this helper; the calling test goes on.
        ASSERT_TRUE(test::pumpUntil([&] { return number() == "42" || number() == "43"; }, 15000));
    }

    // The cast is unchecked and the child is used at once, so the tests call this only after the
    // view has been opened.
    HistoryView& history() { return static_cast<HistoryView&>(*root->history().child()); }
    std::string number() {
        TData d;
        root->navigationBar().get(NavigationBar::Get::currentNumber, d);
        return toText(d);
    }
    bool shown() {
        TData d;
        root->history().get(HistoryViewPorts::Get::shown, d);
        return toInteger(d) == 1;
    }
    // Hands the key to the form directly, past the message queue, and returns whether it was
    // taken. Ctrl counts as held only until this function returns.
    bool press(HWND window, UINT key, bool ctrl = false) {
        const test::HeldKeys held(ctrl);
        return root->mainForm().takeShortcut({window, WM_KEYDOWN, key, 0, 0, {}});
    }
    // The history file's entries, newest first.
    std::vector<HistoryEntry> recorded() {
        StdHistoryFiles files(folder.pathOf(HistoryView::kFileName));
        return HistoryRecorder(files, 10000).entries();
    }
    std::vector<std::string> recordedNumbers() {
        std::vector<std::string> out;
        for (const auto& e : recorded()) out.push_back(e.number);
        return out;
    }
    // Moves with real key messages, Home and then Down, because setting a list box's selection by
    // message sends its parent no notification. Positions count from 0.
    void select(int position) {
        HWND list = history().list().handle();
        SetFocus(list);
        SendMessageW(list, WM_KEYDOWN, VK_HOME, 0);
        for (int i = 0; i < position; ++i) SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
    }
    // Sends the command the menu item would send, so no menu has to be opened and waited on.
    void choose(int item) {
        SendMessageW(history().panel().handle(), WM_COMMAND, MAKEWPARAM(history().menu().commandId(item), 0), 0);
    }
    void writeHistory(const std::vector<HistoryEntry>& newestFirst) {
        std::ofstream(folder.pathOf(HistoryView::kFileName), std::ios::binary) << HistoryFile::bytesOf(newestFirst);
    }

    test::RecordingSideEffects effects;
    test::QuoteSite site;
    test::SharedTempFile quotes{kQuotesFile};
    test::TempFolder folder;
    std::string base;
    std::unique_ptr<RootContainer> root;
};

TEST_F(RootHistory, EveryQuoteShownIsRecordedOnceWithItsSourceNewestFirst) {
    startRoot();
    // The quote can be on display before it is in the file, so the file is polled.
    ASSERT_TRUE(test::pumpUntil([&] { return recorded().size() == 1; }, 5000));
    const HistoryEntry first = recorded()[0];
    EXPECT_EQ(first.number, number());
    EXPECT_EQ(first.source, Source::random);
    EXPECT_EQ(first.text, root->quoteView().windowText());

    // The abyss shows its page's quotes, each recorded as it is shown; a
    // quote shown again moves to the top.
    const HWND form = root->mainForm().handle();
    ASSERT_TRUE(press(form, '2', true));
    // Indexing is fine here: the wait above made sure that there is one entry.
    ASSERT_TRUE(test::pumpUntil([&] { return recorded()[0].source == Source::abyss; }, 10000));
    EXPECT_EQ(recorded()[0].number, number());
    const std::string abyssFirst = number();
    ASSERT_TRUE(press(form, VK_RIGHT));
    ASSERT_TRUE(test::pumpUntil([&] { return number() != abyssFirst; }, 10000));
    // Three showings but two entries. If 42 came first and the abyss shows 43 and then 42, the
    // file lists 42 and 43, with 42 moved up from the bottom.
    EXPECT_EQ(recordedNumbers(), (std::vector<std::string>{number(), abyssFirst}));
}

TEST_F(RootHistory, CtrlHOpensTheViewWhoseSearchFiltersAndEscGoesBack) {
    writeHistory({{"143", "Ёжик в тумане", 1765807500, Source::abyss}, {"7", "Seven\r\n", 1765800000, Source::random}});
    startRoot();
    const HWND form = root->mainForm().handle();
    // It takes the favourites' place.
    ASSERT_TRUE(press(form, '4', true));
    ASSERT_TRUE(press(form, 'H', true));
    ASSERT_TRUE(shown());
    // GW_CHILD returns the child in front, so this checks that the view covers the others and is
    // not merely visible.
    EXPECT_EQ(GetWindow(form, GW_CHILD), history().panel().handle());
    TData favouritesShown;
    root->favourites().get(FavouritesStorePorts::Get::shown, favouritesShown);
    EXPECT_EQ(toInteger(favouritesShown), 0);
    const std::vector<std::string> items = history().list().items();
    ASSERT_EQ(items.size(), 3u);  // the quote now on display, then the file's
    // The first item is skipped because it may be 42 or 43.
    EXPECT_EQ(std::vector<std::string>(items.begin() + 1, items.end()), (std::vector<std::string>{"143", "7"}));

    select(1);
    EXPECT_EQ(history().memo().windowText(), "Ёжик в тумане");
    EXPECT_TRUE(history().caption().caption().starts_with("#143, прочитана ")) << history().caption().caption();

    // Folded as the favourites' search: any case, ё as е; numbers too.
    const struct {
        const wchar_t* typed;
        std::vector<std::string> items;
    } searches[] = {{L"ЕЖИК", {"143"}}, {L"seven", {"7"}}, {L"14", {"143"}}, {L"nothing", {}}};
    // The items are read right after the text is set, with no pumping between, so the filter has
    // to run within that call. "14" finds 143 by a part of its number.
    for (const auto& s : searches) {
        SetWindowTextW(history().search().handle(), s.typed);
        EXPECT_EQ(history().list().items(), s.items);
    }

    SetWindowTextW(history().search().handle(), L"");
    // Esc leaves the view for the quote on display, which lies on top again.
    EXPECT_TRUE(press(history().list().handle(), VK_ESCAPE));
    EXPECT_FALSE(shown());
    EXPECT_NE(GetWindow(form, GW_CHILD), history().panel().handle());
    EXPECT_TRUE(IsWindowVisible(form));
    // The entries went with it.
    EXPECT_TRUE(history().list().items().empty());

    // The tray menu's "История" opens it too.
    SendMessageW(form, WM_COMMAND, MAKEWPARAM(root->trayMenu().commandId(Tray::Item::history), 0), 0);
    EXPECT_TRUE(shown());
    // Leaving emptied the list, so opening the view again must fill it from the file.
    EXPECT_EQ(history().list().items().size(), 3u);
}

TEST_F(RootHistory, TheSelectedQuoteIsCopiedAddedToTheFavouritesAndItsPageOpened) {
    const std::string text = "Первая строка\r\nвторая";
    writeHistory({{"77", text, 1765807500, Source::approved}});
    startRoot();
    const HWND form = root->mainForm().handle();
    ASSERT_TRUE(press(form, 'H', true));
    // Leaves only quote 77 in the list. Without the filter, position 0 would be the quote on
    // display.
    SetWindowTextW(history().search().handle(), L"первая");
    select(0);

    EXPECT_TRUE(press(history().list().handle(), 'C', true));
    // The copy is the text, a line break, the number and the address of the quote's page.
    EXPECT_EQ(test::clipboardText(), text + "\r\n#77 " + base + "/quote/77");

    choose(0);  // "В избранное"
    std::ifstream in(folder.pathOf(FavouritesStore::kFileName), std::ios::binary);
    // One line for each favourite: the number, ">", the text as hex digits, CR LF. It is read at
    // once, so choosing the item must have written it already.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "77>" + THIStream2Hex::toHex(text) + "\r\n");

    choose(2);  // "Открыть страницу цитаты"
    // The opening is only recorded in effects; no browser starts.
    EXPECT_EQ(effects.texts("shellOpen"), std::vector<std::string>{base + "/quote/77"});
}

// A screen reader reads the list from its own process: every entry's whole number.
TEST_F(RootHistory, AnotherProcessReadsEveryEntrysWholeNumber) {
    std::vector<HistoryEntry> entries;
    // Gives 500 different numbers of six digits, from 100000 to 986723, so a shortened or repeated
    // one would show.
    for (int i = 0; i < 500; ++i) entries.push_back({std::to_string(100000 + i * 1777), "text", 1765807500, 1});
    writeHistory(entries);
    startRoot();
    ASSERT_TRUE(press(root->mainForm().handle(), 'H', true));
    test::pump();
    // The probe's questions to the list are answered by this thread, so it has to keep pumping
    // messages while it waits. A plain wait would block both processes.
    const test::ProgramRun run =
        test::runPumping(L"\"" + test::QuoteSite::windowsPathOf(CITRELLE_WINPROBE_EXE) + L"\" --list");
    ASSERT_EQ(run.exitCode, 0u) << run.out;
    // The quote on display was recorded last and comes first, followed by the file's entries in
    // the order they were written.
    std::string expected = number() + "\n";
    for (const auto& e : entries) expected += e.number + "\n";
    EXPECT_EQ(run.out, expected);
}

TEST_F(RootHistory, SizeZeroRemovesTheFileAndRecordsNothing) {
    writeHistory({{"7", "Seven", 1765800000, Source::random}});
    startRoot(0);
    // The file is gone once the root has started, before the view is ever opened.
    EXPECT_FALSE(std::filesystem::exists(folder.pathOf(HistoryView::kFileName)));
    ASSERT_TRUE(press(root->mainForm().handle(), 'H', true));
    // The quote on display is missing as well, since nothing is recorded.
    EXPECT_TRUE(history().list().items().empty());
    EXPECT_FALSE(std::filesystem::exists(folder.pathOf(HistoryView::kFileName)));
}

// Anything but a whole number from 0 to 1000000 falls back to 10000. A number with letters after
// it is refused entirely: "12k" gives 10000, not 12. So is one too large for any integer type.
TEST(HistorySetting, HistorySizeTakesWholeNumbersUpToAMillion) {
    const struct {
        const char* value;
        std::size_t size;
    } cases[] = {
        {nullptr, 10000}, {"0", 0},         {"25", 25},          {"1000000", 1000000}, {"1000001", 10000},
        {"-5", 10000},    {"12k", 10000},   {"", 10000},         {"99999999999999999999", 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "absent");
        test::TempFolder folder;
        // A null value writes the section without the key, while an empty one writes the key with
        // nothing after the equals sign. Both give the default.
        std::ofstream(folder.pathOf("settings.ini"), std::ios::binary)
            << "[program]\r\n" << (c.value ? std::string("history_size=") + c.value + "\r\n" : "");
        EXPECT_EQ(loadProgramSettings(folder.name1251("settings.ini")).historySize, c.size);
    }
}

}  // namespace
}  // namespace citrelle
