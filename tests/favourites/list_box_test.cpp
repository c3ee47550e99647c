// The owner-drawn virtual list box: its items as the standard list-box messages
// give them, the user's selection by keyboard (type-ahead too), Delete and the
// menu key, the mouse buttons, and its painting.
#include <gtest/gtest.h>

#include "core/win/list_box.h"
#include "tests/support/elements.h"
#include "tests/support/win/picture.h"
#include "tests/support/win/window_fixtures.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {

using Lines = std::vector<std::string>;

// SetUp builds the list on the form and links its five outputs to one recorder, each under its own
// input number. A test then drives the list through send() or plain window messages and checks
// both the answers and what the recorder saw.
class ListBox : public test::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        list = std::make_unique<THIListBox>(*form, WinSettings{.Left = 1, .Top = 1, .Width = 85, .Height = 200,
                                                               .Color = systemColor(COLOR_WINDOW)});
        // The tests name these inputs by bare number: 0 selection, 1 mouse up, 2 changed, 3
        // Delete, 4 menu key. Renumbering a link means changing each rec.count() and each filter
        // on rec.seen that uses it.
        link(list->selection, rec, 0);
        link(list->mouseUp, rec, 1);
        link(list->changed, rec, 2);
        link(list->deleteKey, rec, 3);
        link(list->menuKey, rec, 4);
        test::pump();
    }
    void TearDown() override {
        // The list was built on the base fixture's form, so it goes before the base tears down.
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
    // LB_GETTEXT is given no buffer size, so an item read this way may have at most 63 characters
    // plus the terminator. The buffer starts zeroed, so a call that writes nothing gives an empty
    // string.
    std::string textOf(int index) {
        wchar_t buffer[64] = {};
        SendMessageW(hwnd(), LB_GETTEXT, index, reinterpret_cast<LPARAM>(buffer));
        return narrow(buffer);
    }

    std::unique_ptr<THIListBox> list;
    test::Recorder rec;
};

TEST_F(ListBox, AnswersTheStandardMessagesWithItsItems) {
    // The line break at the end closes the third item and does not open an empty fourth one.
    send(THIListBox::In::settext, TData::of("42\r\n----\r\n7\r\n"));
    EXPECT_EQ(SendMessageW(hwnd(), LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(textOf(1), "----");
    EXPECT_EQ(SendMessageW(hwnd(), LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(hwnd(), LB_GETHORIZONTALEXTENT, 0, 0), THIListBox::kScrollWidth);
    EXPECT_EQ(rec.count(2), 1u);

    // A new text replaces the items.
    send(THIListBox::In::settext, TData::of("Цитата"));
    EXPECT_EQ(list->items(), Lines{"Цитата"});
    send(THIListBox::In::clear);
    EXPECT_EQ(SendMessageW(hwnd(), LB_GETCOUNT, 0, 0), 0);
    // One change is told per settext and one for the clear: 1 + 1 + 1.
    EXPECT_EQ(rec.count(2), 3u);
}

TEST_F(ListBox, AHundredThousandItemsAnswerLikeThreeItems) {
    std::string text;
    // Each item has six digits, from 200000 up to 299999 at index 99999, which gives the text and
    // the length expected below.
    for (int i = 0; i < 100000; ++i) text += std::to_string(200000 + i) + "\r\n";
    send(THIListBox::In::settext, TData::of(text));
    ASSERT_EQ(SendMessageW(hwnd(), LB_GETCOUNT, 0, 0), 100000);
    EXPECT_EQ(textOf(99999), "299999");
    EXPECT_EQ(SendMessageW(hwnd(), LB_GETTEXTLEN, 99999, 0), 6);
    EXPECT_EQ(SendMessageW(hwnd(), LB_SETCURSEL, 99999, 0), 99999);
    EXPECT_EQ(toText(read(THIListBox::Get::selectedText)), "299999");
    // The selected item was scrolled into view.
    EXPECT_GT(SendMessageW(hwnd(), LB_GETTOPINDEX, 0, 0), 99000);
}

TEST_F(ListBox, TextMessagesOutsideTheItemsAnswerError) {
    send(THIListBox::In::settext, TData::of("1\r\n2"));
    wchar_t buffer[8] = L"x";
    // With two items the valid indexes are 0 and 1, so 2 is the first one past the end. The cast
    // turns -1 into the largest WPARAM, which must be refused too and not taken for a real index.
    for (WPARAM index : {WPARAM{2}, static_cast<WPARAM>(-1)}) {
        EXPECT_EQ(SendMessageW(hwnd(), LB_GETTEXTLEN, index, 0), LB_ERR);
        EXPECT_EQ(SendMessageW(hwnd(), LB_GETTEXT, index, reinterpret_cast<LPARAM>(buffer)), LB_ERR);
    }
    // A refused LB_GETTEXT leaves the caller's buffer as it was, so the x put there beforehand is
    // still there.
    EXPECT_STREQ(buffer, L"x");
}

TEST_F(ListBox, FindsAndSelectsStringsCaseIgnored) {
    send(THIListBox::In::settext, TData::of("Абв\r\n12\r\nабвгд\r\n123"));
    struct Case {
        UINT message;
        // The search begins at the item after this index, and -1 begins it at the first item.
        int after;
        const wchar_t* text;
        LRESULT found;
    };
    // The items are 0 Абв, 1 12, 2 абвгд and 3 123. Searching after 2 looks at 3, then wraps to 0
    // and finds Абв. The exact search for абвг fails although item 2 starts with it.
    const Case cases[] = {
        {LB_FINDSTRING, -1, L"АБВ", 0},      // a prefix, case ignored
        {LB_FINDSTRING, 0, L"абв", 2},       // after the start item
        {LB_FINDSTRING, 2, L"абв", 0},       // wrapping round
        {LB_FINDSTRINGEXACT, -1, L"123", 3}, // whole texts only
        {LB_FINDSTRINGEXACT, -1, L"абвг", LB_ERR},
        {LB_FINDSTRING, -1, L"9", LB_ERR},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessageW(hwnd(), c.message, static_cast<WPARAM>(c.after), reinterpret_cast<LPARAM>(c.text)),
                  c.found)
            << narrow(c.text) << " after " << c.after;
    }
    // This message matches by prefix as LB_FINDSTRING does, so 12 fits both items 1 and 3, and the
    // first one is selected and returned.
    EXPECT_EQ(SendMessageW(hwnd(), LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"12")), 1);
    EXPECT_EQ(SendMessageW(hwnd(), LB_GETCURSEL, 0, 0), 1);
    // A selection by message is no selection of the user's.
    EXPECT_EQ(rec.count(0), 0u);
}

TEST_F(ListBox, ASortedListKeepsItsItemsInOrderCaseIgnored) {
    THIListBox sorted(*form, WinSettings{.Left = 100, .Top = 1, .Width = 85, .Height = 100},
                      ListBoxSettings{.Sort = true, .Strings = "в\r\nБ\r\nа"});
    // By character code the capital Б would come before the small а, so this order shows that case
    // is ignored.
    EXPECT_EQ(sorted.items(), (Lines{"а", "Б", "в"}));
    TData refill = TData::of("2\r\n10\r\n1");
    sorted.work(THIListBox::In::settext, refill);
    wchar_t first[8] = {};
    SendMessageW(sorted.handle(), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
    EXPECT_STREQ(first, L"1");
    // Items are compared as text, not as numbers, which puts 10 before 2. The refill is sorted
    // just as the starting strings were.
    EXPECT_EQ(sorted.items(), (Lines{"1", "10", "2"}));
}

TEST_F(ListBox, NoSelectionReadsAsMinusOneAndNull) {
    send(THIListBox::In::settext, TData::of("1\r\n2"));
    EXPECT_EQ(toInteger(read(THIListBox::Get::index)), -1);
    // Without a selection the text is null, not merely empty.
    EXPECT_TRUE(read(THIListBox::Get::selectedText).isNull());
}

TEST_F(ListBox, TheKeyboardMovesTheSelectionAndTellsTheScheme) {
    send(THIListBox::In::settext, TData::of("10\r\n20\r\n30"));
    SetFocus(hwnd());
    // The selection goes from none to 0, 1, 2 and back to 1, so four moves are told and the last
    // one carries 1.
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
    std::vector<int> selected;
    // The recorder also holds the change told by settext under input 2, so only the entries of
    // input 0 are taken.
    for (const auto& [input, item] : rec.seen)
        if (input == 0) selected.push_back(item.integer);
    EXPECT_EQ(selected, (std::vector<int>{1, 2, 1}));
    // The unmatched 9 neither told a selection nor moved the one made before it.
    EXPECT_EQ(SendMessageW(hwnd(), LB_GETCURSEL, 0, 0), 1);
}

TEST_F(ListBox, DeleteAndTheMenuKeyAreToldWithoutChangingTheSelection) {
    send(THIListBox::In::settext, TData::of("10\r\n20\r\n30"));
    SetFocus(hwnd());
    for (WPARAM key : {VK_HOME, VK_DOWN, VK_DOWN}) SendMessageW(hwnd(), WM_KEYDOWN, key, 0);
    // The three moves that brought the selection to item 2 are forgotten here, so the zero count
    // at the end speaks only for Delete and the menu key.
    rec.seen.clear();
    SendMessageW(hwnd(), WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(rec.count(3), 1u);
    // From the keyboard, the menu goes below the selected item.
    SendMessageW(hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd()), -1);
    ASSERT_EQ(rec.count(4), 1u);
    RECT item{};
    SendMessageW(hwnd(), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    POINT below{item.left, item.bottom};
    // The item's rectangle is in client coordinates, while the menu position is told in screen
    // coordinates.
    ClientToScreen(hwnd(), &below);
    // The position comes packed in one integer, x in the low word and y in the high word. The
    // casts to short keep the sign, since screen coordinates can be negative on a monitor left of
    // or above the primary one.
    const auto at = static_cast<DWORD>(rec.last().integer);
    EXPECT_EQ(static_cast<short>(LOWORD(at)), below.x);
    EXPECT_EQ(static_cast<short>(HIWORD(at)), below.y);
    EXPECT_EQ(rec.count(0), 0u);
    EXPECT_EQ(SendMessageW(hwnd(), LB_GETCURSEL, 0, 0), 2);
}

TEST_F(ListBox, MouseUpTellsWhichButton) {
    send(THIListBox::In::settext, TData::of("10\r\n20"));
    const UINT released[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    // Only releases are sent, with no press before them. They go left, right, middle, which must
    // be told as 0, 1, 2.
    for (UINT message : released) SendMessageW(hwnd(), message, 0, MAKELPARAM(5, 5));
    std::vector<int> buttons;
    for (const auto& [input, item] : rec.seen)
        if (input == 1) buttons.push_back(item.integer);
    EXPECT_EQ(buttons, (std::vector<int>{0, 1, 2}));
    // A right click leaves the selection alone.
    EXPECT_EQ(toInteger(read(THIListBox::Get::index)), -1);
}

TEST_F(ListBox, PaintsTheSelectedItemOnTheShadowColour) {
    send(THIListBox::In::settext, TData::of("10\r\n20"));
    SetFocus(hwnd());
    SendMessageW(hwnd(), WM_KEYDOWN, VK_HOME, 0);
    // The repaint after the key must have run before the picture is taken.
    test::pump();
    RECT first{}, second{};
    SendMessageW(hwnd(), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    SendMessageW(hwnd(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    test::Picture picture(hwnd());
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // The point lies 3 pixels from the right edge at half the item's height, clear of the short
    // text at the left, so it shows the item's background alone.
    EXPECT_TRUE(test::sameColor(picture.at(first.right - 3, (first.top + first.bottom) / 2), shadow));
    EXPECT_TRUE(test::sameColor(picture.at(second.right - 3, (second.top + second.bottom) / 2), GetSysColor(COLOR_WINDOW)));
    // The text starts 2 pixels in: the second column is background (the first
    // carries the dotted focus frame of the focused list).
    EXPECT_TRUE(test::sameColor(picture.at(first.left + 1, (first.top + first.bottom) / 2), shadow));
}

}  // namespace
}  // namespace citrelle
