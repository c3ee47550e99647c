// A list of text items, drawn by the element itself: each item's text 2 pixels
// from its left edge, the selected one on the button-shadow colour.
// The control is a virtual list (LBS_NODATA): it knows only how many items there
// are, and the texts stay in this object, so a refill of 100 000 items is one
// message rather than 100 000 insertions (a list with strings of its own takes
// 0.4 s and more for them under Wine, a virtual list view 0.1 s). The element
// answers the text messages itself (LB_GETTEXT, LB_GETTEXTLEN, LB_FINDSTRING,
// LB_FINDSTRINGEXACT, LB_SELECTSTRING) in its own process; the control answers
// the rest (LB_GETCOUNT, LB_GETCURSEL, LB_SETCURSEL, ...). Another process gets
// no text by message from a list without strings (the system carries the item
// data instead), so it reads the items through the accessibility interface:
// the element answers WM_GETOBJECT with a list whose list items are named by
// their whole texts. The arrow, page and home/end keys move the selection, and
// a typed character selects the next item starting with it; Delete and the
// context-menu key are told to the scheme.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/win/win.h"
#include "core/win/win_inputs.h"

namespace citrelle {

struct ListBoxSettings {
    bool Sort = false;         // keep the items sorted
    bool MultiSelect = false;  // several items may be selected
    std::string Strings;       // initial items, one per line
};

class THIListBox : public Win {
public:
    struct In {
        enum : std::uint16_t { settext = 0, clear, visible, enabled, raise, lower, font };
    };
    struct Get {
        enum : std::uint16_t { index = 0, selectedText, handle };
    };
    // The design pixels the list scrolls sideways over.
    static constexpr int kScrollWidth = 200;

    THIListBox(Win& parent, const WinSettings& window, const ListBoxSettings& settings = {});
    ~THIListBox() override;

    Output selection;  // the new position, when the user changes the selection
    Output mouseUp;    // 0 left, 1 right, 2 middle button released over the list
    Output changed;    // NULL, after settext and clear
    Output deleteKey;  // NULL, Delete pressed in the list
    // The context-menu key (or Shift+F10) in the list: the screen point where a
    // menu belongs (below the selected item, else the list's upper left corner),
    // packed as MAKELONG(x, y).
    Output menuKey;

    // settext: one item per line of the text (split at CR, CR LF); clear.
    void work(std::uint16_t port, TData& d) override;
    // index: the selected position, -1 when none; selectedText: its text,
    // NULL when none; handle: the window handle.
    void get(std::uint16_t port, TData& out) override;

    std::vector<std::string> items() const;
    int selectedIndex() const;

    // A list of list items named by their whole texts.
    long accessibleRole() const override { return ROLE_SYSTEM_LIST; }
    std::string accessibleName() const override { return givenAccessibleName(); }
    int accessibleItemCount() const override { return static_cast<int>(items_.size()); }
    std::string accessibleItemName(int index) const override { return itemText(index); }
    long accessibleItemStates(int index) const override;
    bool accessibleItemRect(int index, RECT& r) const override;
    int accessibleFocusedItem() const override;
    int accessibleSelectedItem() const override { return selectedIndex(); }
    int accessibleItemAt(POINT at) const override;

protected:
    LRESULT onMessage(UINT msg, WPARAM w, LPARAM l) override;
    bool onReflected(UINT msg, WPARAM w, LPARAM l, LRESULT& result) override;
    void onDpiChanged() override;

private:
    void setItems(std::vector<std::string> lines);
    void fitItemHeight(HFONT font);
    void draw(const DRAWITEMSTRUCT& item);
    std::string itemText(int index) const;
    // The first item after `after` (wrapping; -1: from the top) whose text is
    // `text` or, unless `exact`, starts with it, case ignored; -1 when none.
    int find(int after, std::wstring_view text, bool exact) const;
    LRESULT copyText(int index, wchar_t* buffer) const;
    void typeAhead(wchar_t typed);
    POINT menuPoint() const;

    ListBoxSettings settings_;
    std::vector<std::string> items_;
};

}  // namespace citrelle
