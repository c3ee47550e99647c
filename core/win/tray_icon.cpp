/*
 * Keeps one notification icon for the owner window and hides that window only once the icon is in
 * place, so the user always has a way back to it. Commands arrive through work, while the message
 * hook catches minimise, close, shell restarts and the icon's own mouse messages. Both routes
 * share addIcon and removeIcon, and shown_ records whether the shell has the icon, which makes
 * repeated calls harmless.
 */
#include "core/win/tray_icon.h"

#include <algorithm>

#include "core/win/fault_log.h"

namespace citrelle {

namespace {
constexpr UINT kIconId = 1;
constexpr std::size_t kMaxHint = 63;
// A busy shell can time out on an icon it would take a moment later.
constexpr int kAddAttempts = 3;
// The owner's timer that adds the icon after `show`; no other timer of the window uses it.
constexpr UINT_PTR kAddLaterTimer = 0xC171;
}  // namespace

THITrayIcon::THITrayIcon(Win& owner, const TrayIconSettings& settings)
    : owner_(owner), settings_(settings), taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")) {
    owner_.addHook(*this);
}

// The timer and the icon are both tied to the owner's window, so they go before the hook that
// serves them.
THITrayIcon::~THITrayIcon() {
    if (owner_.handle()) KillTimer(owner_.handle(), kAddLaterTimer);
    removeIcon();
    owner_.removeHook(*this);
}

HICON THITrayIcon::ownerIcon() const {
    HWND hwnd = owner_.handle();
    auto icon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0));
    if (!icon) icon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0));
    return icon;
}

NOTIFYICONDATAW THITrayIcon::iconData(HICON icon) const {
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = owner_.handle();
    nid.uID = kIconId;
    // With no icon from the owner, NIF_ICON is left out, and the entry still gets its tip and
    // callback.
    nid.uFlags = NIF_MESSAGE | NIF_TIP | (icon ? NIF_ICON : 0);
    nid.uCallbackMessage = kCallbackMessage;
    nid.hIcon = icon;
    std::wstring tip = wide(settings_.Hint.substr(0, kMaxHint));
    // The structure was zeroed, so the characters after the copied tip terminate it.
    std::copy(tip.begin(), tip.end(), nid.szTip);
    return nid;
}

bool THITrayIcon::addIcon() {
    if (shown_) return true;
    if (!owner_.handle()) return false;
    NOTIFYICONDATAW nid = iconData(ownerIcon());
    for (int attempt = 0; attempt < kAddAttempts && !shown_; ++attempt) {
        shown_ = Shell_NotifyIconW(NIM_ADD, &nid) != FALSE;
    }
    // noArea_ limits the log entry and the move to the taskbar to the first failure; later calls
    // still try to add the icon.
    if (!shown_ && !noArea_) {
        logLastError("tray icon, showing the program on the taskbar instead", "Shell_NotifyIconW");
        noArea_ = true;
        if (auto* form = dynamic_cast<THIMainForm*>(&owner_)) form->showOnTaskbar();
    }
    return shown_;
}

// WM_DESTROY and the destructor both come here; the second call finds shown_ false and does
// nothing.
void THITrayIcon::removeIcon() {
    if (!shown_) return;
    shown_ = false;
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = owner_.handle();
    nid.uID = kIconId;
    Shell_NotifyIconW(NIM_DELETE, &nid);
}

void THITrayIcon::hideOwner() {
    HWND hwnd = owner_.handle();
    if (!hwnd) return;
    if (addIcon()) {
        ShowWindow(hwnd, SW_HIDE);
    } else if (IsWindowVisible(hwnd)) {
        ShowWindow(hwnd, SW_MINIMIZE);
    }
}

void THITrayIcon::restoreOwner() {
    HWND hwnd = owner_.handle();
    // Restoring applies only while the icon is shown; showOwner has no such condition.
    if (!shown_ || !hwnd) return;
    if (!settings_.KeepIcon) removeIcon();
    ShowWindow(hwnd, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd);
}

void THITrayIcon::showOwner() {
    HWND hwnd = owner_.handle();
    if (!hwnd) return;
    // A timer's message comes only when the thread has no other message and nothing to paint.
    if (settings_.KeepIcon && !shown_ && !SetTimer(hwnd, kAddLaterTimer, USER_TIMER_MINIMUM, nullptr)) addIcon();
    ShowWindow(hwnd, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd);
}

void THITrayIcon::work(std::uint16_t port, TData&) {
    switch (port) {
    case In::restore: restoreOwner(); break;
    case In::hide: hideOwner(); break;
    case In::show: showOwner(); break;
    default: break;
    }
}

void THITrayIcon::mouse(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN: fireInt(down, 0); break;
    case WM_RBUTTONDOWN: fireInt(down, 1); break;
    case WM_LBUTTONUP:
        fireInt(up, 0);
        fireInt(click, 0);
        break;
    case WM_RBUTTONUP:
        // The right button fires click before up, the reverse of the left one.
        fireInt(click, 1);
        fireInt(up, 1);
        break;
    case WM_LBUTTONDBLCLK: fireInt(doubleclick, 0); break;
    case WM_RBUTTONDBLCLK: fireInt(doubleclick, 1); break;
    case WM_MOUSEMOVE: fireNull(move); break;
    default: break;
    }
}

// True means the message ends here with result 0; false leaves it to the window's usual handling.
bool THITrayIcon::hookMessage(UINT msg, WPARAM w, LPARAM l, LRESULT& result) {
    result = 0;
    if (msg == kCallbackMessage) {
        if (w != kIconId) return false;
        mouse(static_cast<UINT>(l));
        return true;
    }
    // The number is registered at run time, so it cannot be a case label below.
    if (msg == taskbarCreated_) {
        // The shell restarted and lost its icons; the message also comes when
        // the icon is still there, which then takes a modify.
        if (shown_) {
            NOTIFYICONDATAW nid = iconData(ownerIcon());
            // If both calls fail, shown_ becomes false and the next addIcon tries afresh.
            shown_ = Shell_NotifyIconW(NIM_ADD, &nid) != FALSE || Shell_NotifyIconW(NIM_MODIFY, &nid) != FALSE;
        }
        return false;
    }
    switch (msg) {
    case WM_TIMER:
        if (w != kAddLaterTimer) return false;
        KillTimer(owner_.handle(), kAddLaterTimer);
        addIcon();  // nothing when a minimise or close added it meanwhile
        return true;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command itself, so they are masked off: 0xF022
        // still counts as SC_MINIMIZE, 0xF020.
        if ((w & 0xFFF0) == SC_MINIMIZE) {
            // Without a notification area the window minimises as any other.
            if (!addIcon()) return false;
            ShowWindow(owner_.handle(), SW_HIDE);
            return true;
        }
        if ((w & 0xFFF0) == SC_RESTORE) {
            removeIcon();
            ShowWindow(owner_.handle(), SW_SHOW);
        }
        return false;
    case WM_CLOSE:
        if (!settings_.CloseToTray) return false;
        // If the icon cannot be added, the close goes ahead as usual.
        if (!addIcon()) return false;
        ShowWindow(owner_.handle(), SW_HIDE);
        return true;
    case WM_DESTROY:
        removeIcon();
        return false;
    case WM_SETICON:
        if (shown_ && w == ICON_SMALL && l) {
            // The new icon comes from the message itself, not from asking the window, which has
            // yet to handle it.
            NOTIFYICONDATAW nid = iconData(reinterpret_cast<HICON>(l));
            Shell_NotifyIconW(NIM_MODIFY, &nid);
        }
        return false;
    default:
        return false;
    }
}

}  // namespace citrelle
