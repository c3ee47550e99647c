// The notification-area icon of a window (its owner, normally the main form).
// It watches the owner's messages: a minimise hides the owner into the tray, a
// restore command takes the icon away and shows the owner, destruction of the
// owner removes the icon, a new owner icon updates it, and a restarted shell
// gets the icon back.
//
// `show` shows the owner at once; with KeepIcon the icon follows once the
// owner's thread has nothing else to do. Adding it is a call into the shell's
// process that can take tens of milliseconds, which the first paint and the
// first answers need not wait for.
//
// Where the system has no notification area (the icon cannot be added), a
// minimise minimises normally and the owner gets a taskbar button, so the
// window can never be lost.
#pragma once

#include <string>

#include "core/win/main_form.h"

#include <shellapi.h>

namespace citrelle {

struct TrayIconSettings {
    std::string Hint;         // at most 63 characters are shown
    bool CloseToTray = false;  // a user close of the owner becomes a minimise
    bool KeepIcon = false;     // restoring leaves the icon in place
};

class THITrayIcon : public Element, private MessageHook {
public:
    struct In {
        enum : std::uint16_t { restore = 0, hide = 1, show = 2 };
    };
    // The tray's callback message to the owner.
    static constexpr UINT kCallbackMessage = WM_USER + 1;

    // The owner must outlive this element (it is created earlier in its container).
    THITrayIcon(Win& owner, const TrayIconSettings& settings = {});
    ~THITrayIcon() override;

    Output click;        // Integer 0 left, 1 right, on each release
    Output doubleclick;  // Integer 0 left, 1 right
    Output down;         // on each press
    Output up;           // on each release; left: before `click`, right: after it
    Output move;         // NULL

    void work(std::uint16_t port, TData& d) override;

    bool iconShown() const { return shown_; }
    // True once adding the icon failed: there is no notification area.
    bool noNotificationArea() const { return noArea_; }

private:
    bool hookMessage(UINT msg, WPARAM w, LPARAM l, LRESULT& result) override;
    NOTIFYICONDATAW iconData(HICON icon) const;
    HICON ownerIcon() const;
    bool addIcon();
    void removeIcon();
    void hideOwner();
    void restoreOwner();
    void showOwner();
    void mouse(UINT message);

    Win& owner_;
    TrayIconSettings settings_;
    UINT taskbarCreated_;
    bool shown_ = false;
    bool noArea_ = false;
};

}  // namespace citrelle
