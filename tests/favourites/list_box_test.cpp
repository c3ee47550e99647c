// The self-drawn virtual list: its items as the standard list-view messages
// give them, the user's selection by keyboard (type-ahead too), Delete and the
// menu key, the mouse buttons, and its painting.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>

#include "core/win/list_box.h"
#include "tests/support/elements.h"
#include "tests/support/win/picture.h"
#include "tests/support/win/window_fixtures.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {

using Lines = std::vector<std::string>;

class ListBox : public test::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        list = std::make_unique<THIListBox>(*form, WinSettings{.Left = 1, .Top = 1, .Width = 85, .Height = 200,
                                                               .Color = systemColor(COLOR_WINDOW)});
        link(list->selection, rec, 0);
        link(list->mouseUp, rec, 1);
        link(list->changed, rec, 2);
        link(list->deleteKey, rec, 3);
        link(list->menuKey, rec, 4);
        test::pump();
    }
    void TearDown() override {
        list.reset();
        PanelTest::TearDown();
    }
    void send(std::uint16_t input, TData d = {}) { list->work(input, d); }
    TData read(std::uint16_t output) {
        TData d;
        list->get(output, d);
        return d;
    }
    HWND hwnd() { return list->handle(); }
    std::string textOf(int index) {
        wchar_t buffer[64] = {};
        LVITEMW item{};
        item.pszText = buffer;
        item.cchTextMax = 64;
        SendMessageW(hwnd(), LVM_GETITEMTEXTW, index, reinterpret_cast<LPARAM>(&item));
        return narrow(buffer);
    }
    LRESULT count() { return SendMessageW(hwnd(), LVM_GETITEMCOUNT, 0, 0); }
    LRESULT selected() { return SendMessageW(hwnd(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED); }
    std::vector<int> seenOn(std::uint16_t input) {
        std::vector<int> values;
        for (const auto& [in, item] : rec.seen)
            if (in == input) values.push_back(item.integer);
        return values;
    }

    std::unique_ptr<THIListBox> list;
    test::Recorder rec;
};

TEST_F(ListBox, AnswersTheStandardMessagesWithItsItems) {
    send(THIListBox::In::settext, TData::of("42\r\n----\r\n7\r\n"));
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(textOf(1), "----");
    EXPECT_EQ(selected(), -1);
    EXPECT_EQ(SendMessageW(hwnd(), LVM_GETCOLUMNWIDTH, 0, 0), THIListBox::kScrollWidth);
    EXPECT_EQ(rec.count(2), 1u);

    // A new text replaces the items.
    send(THIListBox::In::settext, TData::of("Цитата"));
    EXPECT_EQ(list->items(), Lines{"Цитата"});
    EXPECT_EQ(textOf(0), "Цитата");
    send(THIListBox::In::clear);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(rec.count(2), 3u);
}

TEST_F(ListBox, AHundredThousandItemsAnswerLikeThreeItems) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += std::to_string(200000 + i) + "\r\n";
    send(THIListBox::In::settext, TData::of(text));
    ASSERT_EQ(count(), 100000);
    EXPECT_EQ(textOf(99999), "299999");
    list->select(99999);
    EXPECT_EQ(toText(read(THIListBox::Get::selectedText)), "299999");
    // The selected item was scrolled into view.
    EXPECT_GT(SendMessageW(hwnd(), LVM_GETTOPINDEX, 0, 0), 99000);
}

TEST_F(ListBox, AReaderGetsTheWholeTextOrAsMuchAsItsBufferHolds) {
    send(THIListBox::In::settext, TData::of("1234567890\r\n2"));
    struct Case {
        int index;
        int room;  // the reader's buffer, in characters with the terminating zero
        const wchar_t* read;
    };
    const Case cases[] = {{0, 64, L"1234567890"}, {0, 5, L"1234"}, {1, 64, L"2"}};
    for (const Case& c : cases) {
        std::wstring buffer(static_cast<std::size_t>(c.room), L'x');
        LVITEMW item{};
        item.pszText = buffer.data();
        item.cchTextMax = c.room;
        const LRESULT length = SendMessageW(hwnd(), LVM_GETITEMTEXTW, c.index, reinterpret_cast<LPARAM>(&item));
        EXPECT_STREQ(item.pszText, c.read) << c.index << " into " << c.room;
        EXPECT_EQ(length, static_cast<LRESULT>(std::wcslen(c.read))) << c.index << " into " << c.room;
    }
}

TEST_F(ListBox, FindsStringsCaseIgnored) {
    send(THIListBox::In::settext, TData::of("Абв\r\n12\r\nабвгд\r\n123"));
    struct Case {
        UINT flags;
        const wchar_t* text;
        LRESULT found;
    };
    const Case cases[] = {
        {LVFI_PARTIAL | LVFI_STRING, L"АБВ", 0},   // a prefix, case ignored
        {LVFI_PARTIAL | LVFI_STRING, L"абвг", 2},
        {LVFI_STRING, L"123", 3},                  // whole texts only
        {LVFI_STRING, L"абвг", -1},
        {LVFI_PARTIAL | LVFI_STRING, L"9", -1},
    };
    for (const Case& c : cases) {
        LVFINDINFOW find{};
        find.flags = c.flags | LVFI_WRAP;
        find.psz = c.text;
        EXPECT_EQ(SendMessageW(hwnd(), LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)),
                  c.found)
            << narrow(c.text);
    }
    // A selection by the scheme is no selection of the user's.
    list->select(1);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(rec.count(0), 0u);
}

TEST_F(ListBox, ASortedListKeepsItsItemsInOrderCaseIgnored) {
    THIListBox sorted(*form, WinSettings{.Left = 100, .Top = 1, .Width = 85, .Height = 100},
                      ListBoxSettings{.Sort = true, .Strings = "в\r\nБ\r\nа"});
    EXPECT_EQ(sorted.items(), (Lines{"а", "Б", "в"}));
    TData refill = TData::of("2\r\n10\r\n1");
    sorted.work(THIListBox::In::settext, refill);
    wchar_t first[8] = {};
    LVITEMW item{};
    item.pszText = first;
    item.cchTextMax = 8;
    SendMessageW(sorted.handle(), LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(first, L"1");
    EXPECT_EQ(sorted.items(), (Lines{"1", "10", "2"}));
}

TEST_F(ListBox, NoSelectionReadsAsMinusOneAndNull) {
    send(THIListBox::In::settext, TData::of("1\r\n2"));
    EXPECT_EQ(toInteger(read(THIListBox::Get::index)), -1);
    EXPECT_TRUE(read(THIListBox::Get::selectedText).isNull());
}

TEST_F(ListBox, TheKeyboardMovesTheSelectionAndTellsTheScheme) {
    send(THIListBox::In::settext, TData::of("10\r\n20\r\n30"));
    SetFocus(hwnd());
    for (WPARAM key : {VK_HOME, VK_DOWN, VK_DOWN, VK_UP}) SendMessageW(hwnd(), WM_KEYDOWN, key, 0);
    ASSERT_EQ(rec.count(0), 4u);
    EXPECT_EQ(rec.last().integer, 1);
    EXPECT_EQ(toInteger(read(THIListBox::Get::index)), 1);
    EXPECT_EQ(toText(read(THIListBox::Get::selectedText)), "20");

    // A refill by the scheme is no selection of the user's.
    send(THIListBox::In::settext, TData::of("10"));
    EXPECT_EQ(rec.count(0), 4u);
    EXPECT_EQ(toInteger(read(THIListBox::Get::index)), -1);
}

TEST_F(ListBox, ATypedCharacterSelectsTheNextItemStartingWithIt) {
    send(THIListBox::In::settext, TData::of("10\r\n20\r\n21\r\n30"));
    SetFocus(hwnd());
    for (wchar_t typed : {L'2', L'2', L'2', L'9'}) SendMessageW(hwnd(), WM_CHAR, typed, 0);
    // 20, 21, then round to 20 again; nothing starts with 9.
    EXPECT_EQ(seenOn(0), (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(selected(), 1);
}

TEST_F(ListBox, DeleteAndTheMenuKeyAreToldWithoutChangingTheSelection) {
    send(THIListBox::In::settext, TData::of("10\r\n20\r\n30"));
    SetFocus(hwnd());
    SendMessageW(hwnd(), WM_KEYDOWN, VK_END, 0);
    rec.seen.clear();
    SendMessageW(hwnd(), WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(rec.count(3), 1u);
    // From the keyboard, the menu goes below the selected item.
    SendMessageW(hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd()), -1);
    ASSERT_EQ(rec.count(4), 1u);
    RECT item{};
    item.left = LVIR_BOUNDS;
    SendMessageW(hwnd(), LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    POINT below{item.left, item.bottom};
    ClientToScreen(hwnd(), &below);
    const auto at = static_cast<DWORD>(rec.last().integer);
    EXPECT_EQ(static_cast<short>(LOWORD(at)), below.x);
    EXPECT_EQ(static_cast<short>(HIWORD(at)), below.y);
    EXPECT_EQ(rec.count(0), 0u);
    EXPECT_EQ(selected(), 2);
}

TEST_F(ListBox, MouseUpTellsWhichButton) {
    send(THIListBox::In::settext, TData::of("10\r\n20"));
    RECT second{};
    second.left = LVIR_BOUNDS;
    SendMessageW(hwnd(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    const LPARAM at = MAKELPARAM(second.left + 5, (second.top + second.bottom) / 2);
    // A right click on an item leaves the selection alone.
    SendMessageW(hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, at);
    SendMessageW(hwnd(), WM_RBUTTONUP, 0, at);
    EXPECT_EQ(toInteger(read(THIListBox::Get::index)), -1);
    SendMessageW(hwnd(), WM_MBUTTONUP, 0, at);
    // A left click selects the item, as the user's selection.
    PostMessageW(hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(hwnd(), WM_LBUTTONUP, 0, at);
    ASSERT_TRUE(test::pumpUntil([&] { return seenOn(1).size() == 3; }));
    EXPECT_EQ(seenOn(1), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(seenOn(0), (std::vector<int>{1}));
}

TEST_F(ListBox, PaintsTheSelectedItemOnTheShadowColour) {
    send(THIListBox::In::settext, TData::of("10\r\n20"));
    SetFocus(hwnd());
    SendMessageW(hwnd(), WM_KEYDOWN, VK_HOME, 0);
    test::pump();
    RECT first{}, second{};
    first.left = second.left = LVIR_BOUNDS;
    SendMessageW(hwnd(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    SendMessageW(hwnd(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    RECT client{};
    GetClientRect(hwnd(), &client);
    // The items are as wide as the list scrolls; the picture is of what shows.
    const int right = std::min(first.right, client.right) - 3;
    test::Picture picture(hwnd());
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    EXPECT_TRUE(test::sameColor(picture.at(right, (first.top + first.bottom) / 2), shadow));
    EXPECT_TRUE(test::sameColor(picture.at(right, (second.top + second.bottom) / 2), GetSysColor(COLOR_WINDOW)));
    // The text starts 2 pixels in: the second column is background (the first
    // carries the dotted focus frame of the focused list).
    EXPECT_TRUE(test::sameColor(picture.at(first.left + 1, (first.top + first.bottom) / 2), shadow));
}

}  // namespace
}  // namespace citrelle
