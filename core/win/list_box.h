// A list of text items, drawn by the element itself: each item's text 2 pixels
// from its left edge, the selected one on the button-shadow colour.
//
// The control is a virtual list view (LVS_OWNERDATA): it knows only how many
// items there are, so a refill of 100 000 items is one message, and it asks
// this element for an item's text whenever anyone reads it (LVN_GETDISPINFO).
// So another process reads whole item texts too (LVM_GETITEMTEXT with a
// buffer in this process, as screen readers and automation tools read a list
// view), and the system's accessibility proxy shows a list of list items.
// The arrow, page and home/end keys move the selection, a typed character
// selects the next item starting with it; Delete and the context-menu key are
// told to the scheme. A right click leaves the selection alone.
#pragma once

#include <string>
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
    // The design pixels the list scrolls sideways over (its one column's width).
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

    const std::vector<std::string>& items() const { return items_; }
    int selectedIndex() const;
    // Selects the item at `index` (-1: none) as the scheme does: no `selection`.
    void select(int index);

    // A list of list items, to assistive tools as to the system's own list views.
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
    LRESULT customDraw(NMHDR& header);  // NM_CUSTOMDRAW
    void drawItem(HDC dc, int index);
    std::string itemText(int index) const;
    // The first item after `after` (wrapping; -1: from the top) whose text
    // starts with `typed`, case ignored; -1 when none.
    int findPrefix(int after, wchar_t typed) const;
    void typeAhead(wchar_t typed);
    // Runs the control's own handling of a user's input message and fires
    // `selection` when it moved the selection.
    LRESULT userInput(UINT msg, WPARAM w, LPARAM l);
    POINT menuPoint() const;

    ListBoxSettings settings_;
    std::vector<std::string> items_;
};

}  // namespace citrelle
