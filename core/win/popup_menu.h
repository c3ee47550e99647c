// A popup menu opened at the mouse pointer, or at a point given (the menu
// key); its commands come back to the owner window, where the menu takes them.
#pragma once

#include <string>

#include "core/win/win.h"

namespace citrelle {

struct PopupMenuSettings {
    std::string Items;  // one item per line; a line "-" is a separator
};

class THIPopupMenu : public Element, private MessageHook {
public:
    struct In {
        // popup: at the mouse pointer; popupAt: at the screen point the item
        // carries, packed as MAKELONG(x, y).
        enum : std::uint16_t { popup = 1, popupAt };
    };

    // The owner must outlive this element (it is created earlier in its container).
    THIPopupMenu(Win& owner, const PopupMenuSettings& settings);
    ~THIPopupMenu() override;

    Output chosen;  // the item's index (separator lines count), after the menu closed
    Output closed;  // NULL, when the menu closes

    void work(std::uint16_t port, TData& d) override;

    HMENU menu() const { return menu_.get(); }
    // The command identifier the owner receives for item `index`.
    unsigned commandId(int index) const { return firstId_ + static_cast<unsigned>(index); }
    int itemCount() const { return count_; }

private:
    bool hookMessage(UINT msg, WPARAM w, LPARAM l, LRESULT& result) override;

    Win& owner_;
    UniqueMenu menu_;
    int count_ = 0;
    unsigned firstId_ = 0;
};

}  // namespace citrelle
