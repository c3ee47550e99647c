#include "core/win/main_form.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/win/fault_log.h"
#include "core/win/top_level.h"

namespace citrelle {

namespace {

// Posted to itself by a close that first ends a modal dialog.
constexpr UINT kCloseAfterDialogs = WM_APP + 1;
// Rounds of ending dialogs before a close destroys the window regardless.
constexpr int kCloseRounds = 8;

std::wstring storageKey(const std::string& name) {
    return L"Software\\" + wide(name);
}

// The window's rectangle in its normal state, in screen coordinates, also
// while it is maximised or minimised.
RECT normalRect(HWND hwnd) {
    RECT r{};
    if (!IsZoomed(hwnd) && !IsIconic(hwnd)) {
        GetWindowRect(hwnd, &r);
        return r;
    }
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(hwnd, &wp);
    r = wp.rcNormalPosition;
    // The normal position is in work-area coordinates.
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTOPRIMARY), &mi)) {
        OffsetRect(&r, mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top);
    }
    return r;
}

HICON loadIcon(const std::string& name, int size) {
    if (name.empty()) return nullptr;
    std::wstring w = wide(name);
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), w.c_str(), IMAGE_ICON, size,
                                         size, size ? 0 : LR_DEFAULTSIZE));
}

// The window's class name in lower case.
std::wstring className(HWND window) {
    wchar_t name[32] = {};
    const int length = GetClassNameW(window, name, static_cast<int>(std::size(name)));
    CharLowerBuffW(name, static_cast<DWORD>(length));
    return std::wstring(name, static_cast<std::size_t>(length));
}

bool hasSelectedText(HWND window) {
    DWORD start = 0, end = 0;
    SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return start != end;
}

// Whether the focused `window` keeps a key that means something in it.
bool focusKeeps(HWND window, FocusKeeps keeps) {
    if (keeps == FocusKeeps::nothing) return false;
    // Buttons of every kind say so, the program's own drawn ones too.
    if (SendMessageW(window, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) return keeps == FocusKeeps::pressing;
    const std::wstring kind = className(window);
    if (kind != L"edit" && !kind.starts_with(L"richedit")) return false;
    const bool typing = (GetWindowLongPtrW(window, GWL_STYLE) & ES_READONLY) == 0;
    return typing || (keeps == FocusKeeps::selection && hasSelectedText(window));
}

// Bit 30 of a key message: the key was already down (a held key repeating).
bool repeated(const MSG& msg) {
    return (msg.lParam & (LPARAM{1} << 30)) != 0;
}

}  // namespace

WinSettings mainFormWindow() {
    WinSettings s;
    s.Left = 20;
    s.Top = 50;
    s.Width = 635;
    s.Height = 570;
    s.Color = systemColor(COLOR_BTNFACE);
    s.Font = defaultFont();
    return s;
}

THIMainForm::THIMainForm(const WinSettings& window, const MainFormSettings& settings)
    : Win(window), settings_(settings) {
    // Owned by a hidden tool window, the main window gets no taskbar button.
    HINSTANCE instance = GetModuleHandleW(nullptr);
    std::wstring caption = wide(settings_.Caption);
    appWindow_.reset(CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", caption.c_str(), WS_POPUP, 0, 0, 0,
                                     0, nullptr, nullptr, instance, nullptr));
    if (!appWindow_) logLastError("main window's taskbar owner", "CreateWindowExW");

    Creation c;
    c.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    c.owner = appWindow_.get();
    c.text = settings_.Caption;
    const SIZE size = topLevelPart()->outerSize({Win::settings().Width, Win::settings().Height}, c.style, c.exStyle);
    int left = scaled(Win::settings().Left), top = scaled(Win::settings().Top);
    if (settings_.Centered) {
        left = (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2;
        top = (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2;
    }
    c.bounds = {left, top, left + size.cx, top + size.cy};
    create(c);
    if (!handle()) return;

    smallIcon_.reset(loadIcon(settings_.Icon, GetSystemMetrics(SM_CXSMICON)));
    bigIcon_.reset(loadIcon(settings_.Icon, 0));
    if (smallIcon_) SendMessageW(handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
    if (bigIcon_) SendMessageW(handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.get()));

    engine().registerStart([this] {
        topLevelPart()->flushLayouts();
        fireNull(started);
        if (handle() && !IsWindowVisible(handle())) ShowWindow(handle(), SW_SHOWNORMAL);
    });
}

THIMainForm::~THIMainForm() {
    destroyWindow();
}

void THIMainForm::work(std::uint16_t port, TData&) {
    if (!handle()) return;
    if (port == In::close) {
        savePosition();
        closeWindow();
    }
}

void THIMainForm::get(std::uint16_t port, TData& out) {
    if (port == Get::handle) out = TData::of(handleValue());
    else Win::get(port, out);
}

int THIMainForm::run() {
    engine().start();
    looping_ = true;
    int code = 0;
    MSG msg;
    while (handle()) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            code = static_cast<int>(msg.wParam);
            break;
        }
        if (got == -1) break;
        if (takeShortcut(msg)) continue;
        // Tab and Shift+Tab move the focus between the controls, through the
        // panels, as in a dialog; every other key goes to the focused control.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && IsDialogMessageW(handle(), &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    looping_ = false;
    return code;
}

bool THIMainForm::takeShortcut(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || !handle()) return false;
    if (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_MENU) < 0) return false;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const auto shortcut = std::find_if(kShortcuts.begin(), kShortcuts.end(), [&](const Shortcut& s) {
        return s.key == msg.wParam && s.ctrl == ctrl;
    });
    if (shortcut == kShortcuts.end()) return false;
    if (msg.hwnd != handle() && !IsChild(handle(), msg.hwnd)) return false;
    // A modal box or dialog disables the window it belongs to.
    if (!IsWindowEnabled(handle())) return false;
    if (focusKeeps(msg.hwnd, shortcut->focus)) return false;
    if (shortcut->button && !canClick(this->*shortcut->button)) return false;
    if (!repeated(msg)) fireNull(this->*shortcut->fires);
    return true;
}

bool THIMainForm::canClick(const DataInput& button) {
    if (!button.joined()) return true;
    TData value;
    read(button, value);
    const HWND window = reinterpret_cast<HWND>(static_cast<std::intptr_t>(toInteger(value)));
    return IsWindow(window) && IsWindowVisible(window) && IsWindowEnabled(window);
}

void THIMainForm::showOnTaskbar() {
    if (!handle()) return;
    LONG_PTR ex = GetWindowLongPtrW(handle(), GWL_EXSTYLE);
    if (ex & WS_EX_APPWINDOW) return;
    bool visible = IsWindowVisible(handle()) != FALSE;
    // The shell notices the new style when the window is shown again.
    if (visible) ShowWindow(handle(), SW_HIDE);
    SetWindowLongPtrW(handle(), GWL_EXSTYLE, ex | WS_EX_APPWINDOW);
    if (visible) ShowWindow(handle(), SW_SHOW);
}

void THIMainForm::closeWindow() {
    // A modal dialog or box runs its own message loop under this call: destroying the
    // window would pull the dialog away mid-way (the save dialog crashes when its
    // replace prompt loses its owner). So the dialogs end first, innermost first, and
    // the close comes back through the queue behind each one's answer. A dialog that
    // will not end is destroyed with the window after a few rounds.
    if (!IsWindowEnabled(handle()) && closeRounds_ < kCloseRounds && endModalDialog()) {
        ++closeRounds_;
        PostMessageW(handle(), kCloseAfterDialogs, 0, 0);
        return;
    }
    fireNull(closing);
    engine().switchOff();
    savePosition();
    // The hooks (the tray icon) still see the window's destruction.
    DestroyWindow(handle());
}

bool THIMainForm::endModalDialog() {
    struct Search {
        HWND found = nullptr;
    } search;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM param) WINAPI -> BOOL {
            wchar_t cls[8] = {};
            GetClassNameW(hwnd, cls, static_cast<int>(std::size(cls)));
            // The dialogs that wait for the innermost one are disabled by it.
            if (std::wstring_view(cls) != L"#32770" || !IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd)) return TRUE;
            reinterpret_cast<Search*>(param)->found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (!search.found) return false;
    for (const int id : {IDCANCEL, IDNO, IDOK}) {
        if (const HWND button = GetDlgItem(search.found, id)) {
            PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
            return true;
        }
    }
    return false;
}

bool THIMainForm::savePosition() {
    if (!handle() || settings_.StorageName.empty()) return false;
    HKEY key = nullptr;
    std::wstring path = storageKey(settings_.StorageName);
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const RECT r = normalRect(handle());
    const SIZE design = topLevelPart()->designOuterSize({r.right - r.left, r.bottom - r.top});
    const std::array<std::pair<const wchar_t*, LONG>, 4> values{
        {{L"Left", r.left}, {L"Top", r.top}, {L"Height", design.cy}, {L"Width", design.cx}}};
    bool ok = true;
    for (const auto& [name, value] : values) {
        DWORD v = static_cast<DWORD>(value);
        ok = RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v) ==
                 ERROR_SUCCESS && ok;
    }
    RegCloseKey(key);
    return ok;
}

void THIMainForm::loadPosition() {
    if (!handle() || settings_.StorageName.empty()) return;
    HKEY key = nullptr;
    std::wstring path = storageKey(settings_.StorageName);
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return;
    RECT r;
    GetWindowRect(handle(), &r);
    const SIZE present = topLevelPart()->designOuterSize({r.right - r.left, r.bottom - r.top});
    LONG left = r.left, top = r.top, height = present.cy, width = present.cx;
    const std::array<std::pair<const wchar_t*, LONG*>, 4> values{
        {{L"Left", &left}, {L"Top", &top}, {L"Height", &height}, {L"Width", &width}}};
    for (const auto& [name, target] : values) {
        DWORD v = 0, type = 0, size = sizeof v;
        if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size) ==
                ERROR_SUCCESS &&
            type == REG_DWORD && size == sizeof v) {
            *target = static_cast<LONG>(v);
        }
    }
    RegCloseKey(key);
    const SIZE size = topLevelPart()->pixelOuterSize({width, height});
    RECT wanted{left, top, left + size.cx, top + size.cy};
    // A position saved on a monitor that is gone would put the window out of reach.
    if (!MonitorFromRect(&wanted, MONITOR_DEFAULTTONULL)) {
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        if (GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &mi)) {
            Rect pulled = pullOnto({wanted.left, wanted.top, wanted.right, wanted.bottom},
                                   {mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom});
            wanted = {pulled.left, pulled.top, pulled.right, pulled.bottom};
        }
    }
    SetWindowPos(handle(), nullptr, wanted.left, wanted.top, wanted.right - wanted.left,
                 wanted.bottom - wanted.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void THIMainForm::pauseChildrenForShow() {
    // Wine erases every visible child of a window being shown, one by one, before
    // ShowWindow returns: at start-up that kept the first quote's request waiting
    // for some 30 ms of frames and backgrounds. Taken out of the show, the same
    // drawing happens once from the message loop, while the request is on its way.
    for (HWND child = GetWindow(handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        pausedChildren_.emplace_back(child);
}

LRESULT THIMainForm::onMessage(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_SHOWWINDOW:
        if (w && !shownOnce_) {
            shownOnce_ = true;
            loadPosition();
        }
        // Only a ShowWindow call (no reason in l) goes on to the move that ends the show.
        if (w && l == 0) pauseChildrenForShow();
        break;
    case WM_WINDOWPOSCHANGED:
        pausedChildren_.clear();  // the show is over: the children are drawn from the loop
        break;
    case WM_SIZE: {
        LRESULT r = Win::onMessage(msg, w, l);
        fireNull(resized);
        return r;
    }
    case WM_DESTROY:
        // However the window goes, the message loop of run() ends with it.
        if (looping_) PostQuitMessage(0);
        break;
    case kCloseAfterDialogs:
        closeWindow();
        return 0;
    case WM_CLOSE: {
        TData answer;
        read(closeQuery, answer);
        if (closeQuery.joined() && !answer.isBreak() && toInteger(answer) != 0) return 0;
        closeWindow();
        return 0;
    }
    default:
        break;
    }
    return Win::onMessage(msg, w, l);
}

}  // namespace citrelle
