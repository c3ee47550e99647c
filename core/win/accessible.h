// What assistive tools (screen readers, automation tools) learn of a window of
// this program when they ask it (WM_GETOBJECT, through AccessibleObjectFromWindow):
// the role, name, state, value and description its element gives, and for a list
// its items as list items. Every answer is read from the element when it is
// asked for, so it follows what the window shows; once the window is gone, the
// object answers that it is no longer connected.
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <string>

namespace citrelle {

class Win;

// What an element tells about itself and, for a list, its items. Roles and
// states are the system's ROLE_SYSTEM_* and STATE_SYSTEM_* values.
class AccessibleSource {
public:
    virtual ~AccessibleSource() = default;
    // 0: the system answers for the window as for its class.
    virtual long accessibleRole() const = 0;
    virtual std::string accessibleName() const = 0;
    // The states beyond those every window shows (unavailable, invisible,
    // focusable, focused): selected, read-only, linked, ...
    virtual long accessibleStates() const { return 0; }
    virtual std::string accessibleValue() const { return {}; }
    virtual std::string accessibleDescription() const { return {}; }
    // The default action's name; empty: none. accDoDefaultAction posts BM_CLICK.
    virtual std::string accessibleAction() const { return {}; }

    // A list's items, 0-based here (child identifiers count from 1).
    virtual int accessibleItemCount() const { return 0; }
    virtual std::string accessibleItemName(int) const { return {}; }
    virtual long accessibleItemStates(int) const { return 0; }
    // The item's rectangle in the window's client coordinates; false when none.
    virtual bool accessibleItemRect(int, RECT&) const { return false; }
    // The item with the keyboard focus, the selected one, the one at a point of
    // the client area; -1 when none.
    virtual int accessibleFocusedItem() const { return -1; }
    virtual int accessibleSelectedItem() const { return -1; }
    virtual int accessibleItemAt(POINT) const { return -1; }
};

// The answer to WM_GETOBJECT for the client area of `hwnd`, whose element is
// found again at every question (Win::fromHandle); 0 when no object could be made.
LRESULT answerAccessibleObject(HWND hwnd, WPARAM flags);

}  // namespace citrelle
