/*
 * Lets a test play the GUI thread for the windows it checks. Clicks are posted, not sent, so they
 * take effect once the thread that owns the window pumps, which a test does with pumpUntil() while
 * it polls its condition. Lookups compare in UTF-16 and convert at the edges with wide() and
 * narrow(). EngineOn brackets a test with a reset at both ends, so engine state does not pass to
 * the next.
 */
#include "tests/support/win_helpers.h"

#include "core/win/handles.h"

namespace citrelle::test {

bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            // Asked after each message, so whatever is queued behind the one that fulfilled the
            // condition stays queued.
            if (done && done()) return true;
        }
        if (done && done()) return true;
        if (GetTickCount64() >= end) return false;
        // Sleeps at most 10 ms without input, so a condition set by another thread is noticed too.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void pumpFor(int ms) {
    pumpUntil(nullptr, ms);
}

void postClickAt(HWND window, POINT p) {
    LPARAM at = MAKELPARAM(p.x, p.y);
    PostMessageW(window, WM_MOUSEMOVE, 0, at);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
}

void postClick(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    postClickAt(window, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

namespace {

struct Search {
    std::wstring text;
    std::wstring className;
    HWND found = nullptr;
};

BOOL CALLBACK matchChild(HWND hwnd, LPARAM param) {
    auto* s = reinterpret_cast<Search*>(param);
    if (!s->className.empty()) {
        wchar_t cls[256] = {};
        GetClassNameW(hwnd, cls, 256);
        if (lstrcmpiW(cls, s->className.c_str()) != 0) return TRUE;
    }
    // One more character for the terminator; GetWindowTextW's result leaves it out, so a text of 5
    // is read into 6 and cut back to 5.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    if (text != s->text) return TRUE;
    s->found = hwnd;
    return FALSE;
}

}  // namespace

HWND findChild(HWND parent, const std::string& text, const std::wstring& className) {
    Search s{wide(text), className};
    EnumChildWindows(parent, &matchChild, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

std::string windowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return narrow(text);
}

RECT rectInParent(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    // GetParent() gives a top-level window its owner, so the style decides whether there is a
    // parent to map to.
    HWND parent = (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
    if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string wineVersion() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll) return {};
    using Version = const char* (*)();
    auto get = reinterpret_cast<Version>(reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")));
    return get ? std::string(get()) : std::string();
}

std::size_t Recorder::count(std::uint16_t port) const {
    std::size_t n = 0;
    for (const auto& [p, d] : seen) n += p == port;
    return n;
}

EngineOn::EngineOn() {
    engine().reset();
    engine().start();
}

EngineOn::~EngineOn() {
    engine().reset();
}

}  // namespace citrelle::test
