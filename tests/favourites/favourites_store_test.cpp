// The favourites store with its real panel, list, memo and command strip:
// adds and their refusals, the file after every command, the view and its ports.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/kinds/stream2hex.h"
#include "core/side_effects.h"
#include "core/text_rules.h"
#include "core/win/edit.h"
#include "core/win/img_btn.h"
#include "core/win/panel.h"
#include "core/win/popup_menu.h"
#include "favourites/command_strip.h"
#include "tests/favourites/favourites_fixture.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {

using test::FavouritesTest;
using Lines = std::vector<std::string>;

class FavouritesStoreTest : public FavouritesTest {
protected:
    // The cast is unchecked: the child of the strip's holder has to be a CommandStrip.
    CommandStrip& strip() { return static_cast<CommandStrip&>(*store->commandStrip().child()); }
    void click(THIImgBtn& button) {
        // The click goes to the real button window, and the pump lets whatever it posts finish
        // before the test looks.
        SendMessageW(button.handle(), BM_CLICK, 0, 0);
        test::pump();
    }
    void chooseFromMenu(int item) {
        // Sends the command that choosing the item would send, without opening the menu, which
        // would wait for the user. The tests use item 0 to save the quote, 1 to delete and 2 to
        // copy.
        SendMessageW(store->panel().handle(), WM_COMMAND, MAKEWPARAM(store->menu().commandId(item), 0), 0);
    }
    // Types `text` into the search field, replacing what it held.
    void search(const char* text) {
        SetWindowTextW(store->search().handle(), wide(text).c_str());
        test::pump();
    }
    // The first child is the top one of the form's child windows, and a window with no next one
    // lies at the bottom.
    bool panelOnTop() { return GetWindow(form->handle(), GW_CHILD) == store->panel().handle(); }
    bool panelAtBottom() { return GetWindow(store->panel().handle(), GW_HWNDNEXT) == nullptr; }
};

TEST_F(FavouritesStoreTest, AddWritesTheEntryLineAndSaysItIsStored) {
    build();
    send(FavouritesStore::In::add, TData::of("42>6162630D0A"));
    // No file existed before: the first add makes it, and the next one keeps its line. An empty
    // text is accepted after a number.
    EXPECT_EQ(fileBytes(), "42>6162630D0A\r\n");
    EXPECT_EQ(out.count(FavouritesStore::Out::stored), 1u);
    send(FavouritesStore::In::add, TData::of("43>"));
    EXPECT_EQ(fileBytes(), "42>6162630D0A\r\n43>\r\n");
    EXPECT_EQ(out.count(FavouritesStore::Out::stored), 2u);
    EXPECT_TRUE(boxes().empty());
}

// Hidden until first shown, the panel costs the program's start no window:
// a font, an add, a hide or a copy before then makes none, and the first show
// makes them with the last font and every entry.
TEST_F(FavouritesStoreTest, ThePanelsWindowsAreMadeWhenTheFavouritesAreFirstShown) {
    writeFile("1>41\r\n");
    build();
    const FontInfo font{"Times New Roman", 14, 0, 0, 204};
    // Both items arrive before there is a memo to set: the real font has to be held until the
    // first show, and the item that is no font must not displace it.
    send(FavouritesStore::In::font, TData::ofFont(font));
    send(FavouritesStore::In::font, TData::of(5));  // not a font
    send(FavouritesStore::In::add, TData::of("2>42"));
    send(FavouritesStore::In::hide);
    send(FavouritesStore::In::copy);
    EXPECT_EQ(out.count(FavouritesStore::Out::stored), 1u);
    EXPECT_EQ(out.count(FavouritesStore::Out::copyQuote), 0u) << "no list, so nothing selected to copy";
    // panelIfMade gives null while there is no panel; the form having no child shows that no other
    // window of the favourites was made in it either.
    EXPECT_EQ(store->panelIfMade(), nullptr);
    EXPECT_EQ(GetWindow(form->handle(), GW_CHILD), nullptr);

    send(FavouritesStore::In::toggle);
    ASSERT_NE(store->panelIfMade(), nullptr);
    EXPECT_TRUE(IsWindowVisible(store->panel().handle()));
    EXPECT_EQ(listed(), (Lines{"1", "2"}));
    EXPECT_EQ(store->memo().settings().Font, font);
}

// A refresh lists again only what changed; whatever changed since the last
// listing, here or in the file, is listed at the next show.
TEST_F(FavouritesStoreTest, ChangesMadeWhileHiddenAreListedAtTheNextShow) {
    writeFile("1>41\r\n");
    build();
    send(FavouritesStore::In::toggle);
    ASSERT_EQ(listed(), (Lines{"1"}));
    send(FavouritesStore::In::toggle);

    // With the panel hidden the add may leave the list behind; the next show has to catch up.
    send(FavouritesStore::In::add, TData::of("2>42"));
    send(FavouritesStore::In::toggle);
    EXPECT_EQ(listed(), (Lines{"1", "2"}));
    send(FavouritesStore::In::toggle);

    // The file is changed behind the store's back, so the show has to read it again; 3 before 1
    // tells that the file's order is kept and nothing is sorted.
    writeFile("3>43\r\n1>41\r\n");
    send(FavouritesStore::In::toggle);
    EXPECT_EQ(listed(), (Lines{"3", "1"}));
    // A refresh with nothing changed must leave the list as it stands, neither emptied nor
    // doubled.
    send(FavouritesStore::In::refresh);
    EXPECT_EQ(listed(), (Lines{"3", "1"}));
}

TEST_F(FavouritesStoreTest, AnAddWhileTheListIsShownListsTheEntryAtOnce) {
    writeFile("1>41\r\n");
    build();
    send(FavouritesStore::In::toggle);
    ASSERT_EQ(listed(), (Lines{"1"}));
    // No toggle or refresh follows, so the add itself has to update the list.
    send(FavouritesStore::In::add, TData::of("2>42"));
    EXPECT_EQ(listed(), (Lines{"1", "2"}));
}

TEST_F(FavouritesStoreTest, RefusedAddsSayWhyAndLeaveTheFileAsItWas) {
    struct Box {
        std::string text, caption;
        unsigned flags;
    };
    const Box duplicate{"Такая цитата уже есть в Избранных", "Совпадение", mb::Ok | mb::IconInformation};
    struct Case {
        const char* name;
        std::optional<std::string> file;
        std::string entry;
        std::vector<Box> said;
    };
    // One box is shown for each line that holds the number, so two lines at 42 give two boxes.
    // With no file at first, fileBytes must still give nothing afterwards: a refused add makes no
    // file.
    const Case cases[] = {
        {"nothing loaded", std::nullopt, "---->", {{"Цитата пустая", "---->", mb::Ok | mb::IconError}}},
        {"same number, other text", "42>41\r\n", "42>4242", {duplicate}},
        {"two hand-edited lines with the number", "42>41\r\n42>4141\r\n", "42>43", {duplicate, duplicate}},
        {"not a site number", "1>41\r\n", "4x2>41",
         {{"Номер цитаты «4x2» не годится: цитата не добавлена в избранное.", "Избранное",
           mb::Ok | mb::IconError}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file) writeFile(*c.file);
        build();
        // boxes() goes through all recorded calls, so those of earlier rows have to go first.
        effects->calls.clear();
        send(FavouritesStore::In::add, TData::of(c.entry));
        EXPECT_EQ(fileBytes(), c.file);
        EXPECT_EQ(out.count(FavouritesStore::Out::stored), 0u);
        const auto said = boxes();
        ASSERT_EQ(said.size(), c.said.size());
        for (std::size_t i = 0; i < said.size(); ++i) {
            EXPECT_EQ(said[i].text, c.said[i].text);
            EXPECT_EQ(said[i].caption, c.said[i].caption);
            EXPECT_EQ(said[i].flags, c.said[i].flags);
        }
        host.reset();
        std::filesystem::remove(folder.pathOf(FavouritesStore::kFileName));
    }
}

TEST_F(FavouritesStoreTest, AFailedSaveIsSaidNamingTheFileAndTheEntryIsNotStored) {
    // A file where the favourites' folder should be: nothing can be written below it.
    std::ofstream(folder.pathOf("not-a-folder")) << "x";
    // The path runs through a plain file, so the save fails whatever rights the user has.
    const std::string unwritable = folder.name1251("not-a-folder") + "\\izbrannoe.qfv";
    build(unwritable);
    send(FavouritesStore::In::add, TData::of("42>41"));
    EXPECT_EQ(out.count(FavouritesStore::Out::stored), 0u);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Не удалось записать файл избранного:\r\n" + unwritable);
    EXPECT_EQ(boxes()[0].flags, mb::Ok | mb::IconError);
    // The refused line is not held either: the list shows no entry.
    send(FavouritesStore::In::refresh);
    EXPECT_TRUE(listed().empty());
}

TEST_F(FavouritesStoreTest, ToggleShowsAndHidesThePanelOverItsSiblings) {
    writeFile("1>41\r\n2>42\r\n");
    build();
    // Stands for the quote view: without a sibling, top and bottom of the form would be the same
    // place.
    test::TestPanel quoteView(*form, WinSettings{.Align = align::Client});
    ASSERT_FALSE(panelOnTop());
    // Hidden until first shown: nothing to draw behind the view, nothing for Tab to reach.
    EXPECT_FALSE(IsWindowVisible(store->panel().handle()));

    send(FavouritesStore::In::toggle);
    EXPECT_TRUE(panelOnTop());
    EXPECT_TRUE(IsWindowVisible(store->panel().handle()));
    EXPECT_EQ(toInteger(read(FavouritesStore::Get::shown)), 1);
    EXPECT_EQ(listed(), (Lines{"1", "2"}));
    // toggled fires on showing and on hiding, lowered only when a toggle hides: 1 and 0 here, 2
    // and 1 after the next toggle. The hide input below adds to neither.
    EXPECT_EQ(out.count(FavouritesStore::Out::toggled), 1u);
    EXPECT_EQ(out.count(FavouritesStore::Out::lowered), 0u);

    send(FavouritesStore::In::toggle);
    EXPECT_TRUE(panelAtBottom());
    EXPECT_EQ(toInteger(read(FavouritesStore::Get::shown)), 0);
    EXPECT_EQ(out.count(FavouritesStore::Out::toggled), 2u);
    EXPECT_EQ(out.count(FavouritesStore::Out::lowered), 1u);

    // Another source tab hides them without a refresh or an output.
    send(FavouritesStore::In::toggle);
    send(FavouritesStore::In::hide);
    EXPECT_TRUE(panelAtBottom());
    EXPECT_EQ(toInteger(read(FavouritesStore::Get::shown)), 0);
    EXPECT_EQ(out.count(FavouritesStore::Out::toggled), 3u);
    EXPECT_EQ(out.count(FavouritesStore::Out::lowered), 1u);
}

TEST_F(FavouritesStoreTest, SelectingAnEntryShowsItsNumberAndText) {
    // The note is not listed, so position 1 is entry 8. The text of 9 stops at ZZ and shows as
    // "A".
    writeFile("7>6162630D0A640D0A\r\nnote\r\n8>\r\n9>41ZZ42\r\n");
    build();
    send(FavouritesStore::In::toggle);
    struct Case {
        int position;
        const char* number;
        const char* text;
    };
    const Case cases[] = {{0, "7", "abc\r\nd\r\n"}, {1, "8", ""}, {2, "9", "A"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        selectByKeys(c.position);
        ASSERT_GT(out.count(FavouritesStore::Out::selectedNumber), 0u);
        EXPECT_EQ(toText(out.last()), c.number);
        EXPECT_EQ(memoText(), c.text);
        // The fixture has a memoText of its own that hides the free function, hence the full name.
        EXPECT_EQ(toText(read(FavouritesStore::Get::selectedText)), citrelle::memoText(c.text));
    }
}

TEST_F(FavouritesStoreTest, DeleteRemovesTheEntryTheUserSelected) {
    enum class By { Button, Menu, DeleteKey };
    struct Case {
        const char* name;
        std::string file;
        int select;  // -1: nothing selected
        By by;
        std::string after;
    };
    // The selection counts entries, the file counts lines: with notes in between, entry 1 is the
    // fourth line, and that is the one to go.
    const Case cases[] = {
        {"second entry, strip button", "1>41\r\n2>42\r\n3>43\r\n", 1, By::Button, "1>41\r\n3>43\r\n"},
        {"second entry, menu", "1>41\r\n2>42\r\n3>43\r\n", 1, By::Menu, "1>41\r\n3>43\r\n"},
        {"second entry, Delete in the list", "1>41\r\n2>42\r\n3>43\r\n", 1, By::DeleteKey, "1>41\r\n3>43\r\n"},
        {"nothing selected: written back unchanged", "1>41\r\n2>42\r\n", -1, By::Button, "1>41\r\n2>42\r\n"},
        {"nothing selected, Delete in the list", "1>41\r\n2>42\r\n", -1, By::DeleteKey, "1>41\r\n2>42\r\n"},
        {"hand-edited lines above it", "note\r\n1>41\r\nmore\r\n2>42\r\n", 1, By::Button, "note\r\n1>41\r\nmore\r\n"},
        {"hand-edited lines above it, Delete in the list", "note\r\n1>41\r\nmore\r\n2>42\r\n", 1, By::DeleteKey,
         "note\r\n1>41\r\nmore\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.file);
        build();
        send(FavouritesStore::In::toggle);
        if (c.select >= 0) selectByKeys(c.select);
        switch (c.by) {
        case By::Button: click(strip().removeButton()); break;
        case By::Menu: chooseFromMenu(1); break;
        case By::DeleteKey: {
            const HWND list = store->list().handle();
            SetFocus(list);
            // Posted rather than sent, so the key passes through the message loop as a typed one
            // does and any handling there sees it.
            PostMessageW(list, WM_KEYDOWN, VK_DELETE, 1);
            // Bits 30 and 31 mark a key that was down and is now let go.
            PostMessageW(list, WM_KEYUP, VK_DELETE, 1 | (3u << 30));
            test::pump();
            break;
        }
        }
        EXPECT_EQ(fileBytes(), c.after);
        // Each entry line in these files has exactly one '>' and the notes have none, so counting
        // it gives the length of the list.
        EXPECT_EQ(listed().size(), static_cast<std::size_t>(std::count(c.after.begin(), c.after.end(), '>')));
        host.reset();
    }
}

TEST_F(FavouritesStoreTest, ClearAsksFirstAndYesLeavesAnEmptyFile) {
    writeFile("1>41\r\n2>42\r\n");
    build();
    send(FavouritesStore::In::toggle);
    // An entry is selected so that the memo has a text for the clearing to take away.
    selectByKeys(0);
    ASSERT_EQ(memoText(), "A");

    effects->boxAnswers = {mb::IdNo};
    click(strip().clearButton());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Вы уверены, что хотите очистить базу?");
    EXPECT_EQ(boxes()[0].caption, "");
    EXPECT_EQ(boxes()[0].flags, mb::YesNo);
    // The box is recorded even when answered No; the file and the list must both be untouched.
    EXPECT_EQ(fileBytes(), "1>41\r\n2>42\r\n");
    EXPECT_EQ(listed(), (Lines{"1", "2"}));

    effects->boxAnswers = {mb::IdYes};
    click(strip().clearButton());
    // Empty, not gone: fileBytes would give nothing for a missing file, which is not equal to "".
    EXPECT_EQ(fileBytes(), "");
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(memoText(), "");
}

TEST_F(FavouritesStoreTest, SortOrdersByTheNumberText) {
    writeFile("9>41\r\n100>41\r\n20>41\r\n200>41\r\n");
    build();
    // Before the favourites were ever shown: the store holds the file all the same.
    click(strip().sortButton());
    // The order is that of the text, where the '>' ending a number sorts after the digits: 200
    // before 20.
    EXPECT_EQ(fileBytes(), "100>41\r\n200>41\r\n20>41\r\n9>41\r\n");
    EXPECT_EQ(listed(), (Lines{"100", "200", "20", "9"}));
}

TEST_F(FavouritesStoreTest, ExportsFontAndEntriesReachTheirPorts) {
    writeFile("1>41\r\nnote\r\n");
    build();
    click(strip().saveAllButton());
    EXPECT_EQ(out.count(FavouritesStore::Out::exportAll), 1u);
    chooseFromMenu(0);  // "Сохранить цитату"
    EXPECT_EQ(out.count(FavouritesStore::Out::exportQuote), 1u);

    // The export reads every store line, also one that is not listed.
    send(FavouritesStore::In::refresh);
    const TData entries = read(FavouritesStore::Get::entries);
    ASSERT_EQ(entries.type, DataType::Array);
    // Items are counted from zero, so item 1 is the second store line, the note that the list
    // leaves out.
    ASSERT_EQ(entries.array->count(), 2);
    TData line;
    ASSERT_TRUE(entries.array->item(TData::of(1), line));
    EXPECT_EQ(toText(line), "note");

    const FontInfo font{"Times New Roman", 14, 0, 0, 204};
    // The favourites are never toggled in this test, so the font has to reach the memo without a
    // show.
    send(FavouritesStore::In::font, TData::ofFont(font));
    EXPECT_EQ(store->memo().settings().Font, font);
    send(FavouritesStore::In::font, TData::of(5));
    EXPECT_EQ(store->memo().settings().Font, font);
}

TEST_F(FavouritesStoreTest, StripButtonsCarryTheirLabelsAndHints) {
    build();
    HWND panel = strip().panel().handle();
    struct Case {
        THIImgBtn& button;
        const char* label;
        const char* hint;
    };
    const Case cases[] = {
        {strip().removeButton(), "Удалить", "Удалить цитату"},
        {strip().clearButton(), "Очистить", "Удалить всю базу избранных цитат"},
        {strip().saveAllButton(), "Сохранить всё", "Сохранить базу цитат в HTML"},
        {strip().sortButton(), "Сортировать", "Сортировать базу"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Looks the button up by its label in the strip's panel and compares handles, so a label
        // on the wrong button fails.
        EXPECT_EQ(test::findChild(panel, c.label, L"Button"), c.button.handle());
        EXPECT_EQ(c.button.settings().Hint, c.hint);
    }
}

// Entry lines as the program stores them, the texts in hex.
std::string entries(const std::vector<std::pair<std::string, std::string>>& texts) {
    // Each line ends in CR LF, so results can be joined with each other or with a raw note in
    // between.
    std::string file;
    for (const auto& [number, text] : texts) file += number + ">" + THIStream2Hex::toHex(text) + "\r\n";
    return file;
}

TEST_F(FavouritesStoreTest, TheSearchFiltersTheListAsTheUserTypesAndEscEmptiesIt) {
    writeFile(entries({{"412461", "Привет, МИР!\r\n"}, {"1024", "Hello World\r\n"}, {"77", "Ёлка\r\n"}}));
    build();
    send(FavouritesStore::In::toggle);
    struct Case {
        const char* typed;
        Lines listed;
    };
    const Case cases[] = {
        {"мир", {"412461"}},   {"ПрИвЕт", {"412461"}}, {"WORLD", {"1024"}}, {"елка", {"77"}},
        {"24", {"412461", "1024"}}, {"нет такого", {}}, {"", {"412461", "1024", "77"}},
    };
    // The rows run in one store, each text replacing the one before; the empty last row has to
    // bring every entry back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        search(c.typed);
        EXPECT_EQ(listed(), c.listed);
    }

    search("мир");
    const HWND field = store->search().handle();
    // The field holds "мир" and the list one entry, so Esc has something to undo in both.
    SendMessageW(field, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(test::windowText(field), "");
    EXPECT_EQ(listed(), (Lines{"412461", "1024", "77"}));

    // The filter stays through a refresh: an add or a command keeps it.
    search("hello");
    send(FavouritesStore::In::refresh);
    EXPECT_EQ(listed(), Lines{"1024"});
}

TEST_F(FavouritesStoreTest, DeleteAndCopyActOnTheEntrySelectedInTheFilteredList) {
    const std::string note = "a hand-edited note\r\n";
    writeFile(entries({{"1", "кот\r\n"}, {"2", "пёс\r\n"}}) + note + entries({{"3", "КОТ и пёс\r\n"}}));
    build();
    send(FavouritesStore::In::toggle);
    search("кот");
    // Row 1 of the filtered list is entry 3, on the last line of the file; in the full list row 1
    // would be entry 2, so a mix-up of the two shows.
    ASSERT_EQ(listed(), (Lines{"1", "3"}));
    selectByKeys(1);

    chooseFromMenu(2);  // "Копировать"
    EXPECT_EQ(out.count(FavouritesStore::Out::copyQuote), 1u);
    // After the copy output fires, number and text are read from the store; the text comes
    // decoded, with its line break.
    EXPECT_EQ(toText(read(FavouritesStore::Get::copiedNumber)), "3");
    EXPECT_EQ(toText(read(FavouritesStore::Get::copiedText)), "КОТ и пёс\r\n");

    click(strip().removeButton());
    // Entry 2 and the note are hidden by the filter and must survive the delete.
    EXPECT_EQ(fileBytes(), entries({{"1", "кот\r\n"}, {"2", "пёс\r\n"}}) + note);
    EXPECT_EQ(listed(), Lines{"1"});

    // Nothing selected after the refill: nothing to copy.
    send(FavouritesStore::In::copy);
    EXPECT_EQ(out.count(FavouritesStore::Out::copyQuote), 1u);
}

TEST_F(FavouritesStoreTest, TheSearchFieldSitsAboveTheListAndTakesTheFocusOnRequest) {
    build();
    send(FavouritesStore::In::toggle);
    const HWND field = store->search().handle();
    const HWND list = store->list().handle();
    // Both rectangles are taken in the panel's coordinates, so the edges compare directly: same
    // sides, and no gap between field and list.
    const RECT f = test::rectIn(field, store->panel().handle());
    const RECT l = test::rectIn(list, store->panel().handle());
    EXPECT_EQ(f.left, l.left);
    EXPECT_EQ(f.right, l.right);
    EXPECT_EQ(f.bottom, l.top);
    EXPECT_GT(f.bottom - f.top, 0);
    // Tab reaches the field, and from it the list.
    EXPECT_TRUE(GetWindowLongPtrW(field, GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(GetNextDlgTabItem(form->handle(), field, FALSE), list);

    // The three letters give the focus request something to select; a selection of 3 means the
    // whole text, which the next typed key would replace.
    search("abc");
    send(FavouritesStore::In::search);
    EXPECT_EQ(GetFocus(), field);
    DWORD start = 0, end = 0;
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(end - start, 3u);

    // Hidden behind the quote view, the field gives the focus back to the window.
    send(FavouritesStore::In::hide);
    // Keys typed after the hide must not go on into a field that is out of sight.
    EXPECT_EQ(GetFocus(), form->handle());
}

}  // namespace
}  // namespace citrelle
