/*
 * Drives real windows from a test: pumps messages, simulates the mouse, finds windows and runs
 * child programs. Nearly everything that waits is built on pumpUntil(), since windows of the
 * test's own thread react only while that thread handles its messages. Posted input therefore
 * takes effect at the next pump, while sent input is handled before the call returns. Child
 * programs are started on the calling thread's desktop, where processHasWindow() can find their
 * windows.
 */
#include "tests/support/win/window_helpers.h"

#include <algorithm>

#include "core/win/handles.h"
#include "tests/support/win/isolation.h"

namespace citrelle::test {

// Handles messages until `done` holds or the time is up, and tells which. A null `done` just pumps
// for the whole time. With a timeout of 0 the queue is still emptied once before the function
// gives up.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A quit message is dropped, so a window that posts one cannot end the pumping early.
            if (msg.message == WM_QUIT) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            // Checked after each message, so a state that the next message would undo is not
            // missed.
            if (done && done()) return true;
        }
        if (done && done()) return true;
        if (GetTickCount64() >= end) return false;
        // Sleeps until input arrives, but at most 10 ms, so a condition that changes without a
        // message is noticed too.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void pumpFor(int ms) {
    pumpUntil(nullptr, ms);
}

void pump() {
    pumpFor(0);
}

// Asks for the position up to ten times, since a window manager may move the window afterwards.
// One attempt succeeds when the rectangle is right and stays right for 150 ms.
bool placeWindow(HWND window, RECT place, UINT flags) {
    auto holds = [&] {
        RECT r{};
        GetWindowRect(window, &r);
        return EqualRect(&r, &place) != FALSE;
    };
    constexpr int kSteadyMs = 150;
    for (int attempt = 0; attempt < 10; ++attempt) {
        SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOZORDER | flags);
        // Held for a while after the last message: the manager has nothing more to say.
        if (holds() && !pumpUntil([&] { return !holds(); }, kSteadyMs)) return true;
    }
    return holds();
}

namespace {

POINT middleOf(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace

// Only queues the messages; the click happens when the caller pumps.
void postClick(HWND window) {
    const POINT p = middleOf(window);
    const LPARAM at = MAKELPARAM(p.x, p.y);
    PostMessageW(window, WM_MOUSEMOVE, 0, at);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
}

void mouseOver(HWND window) {
    const POINT p = middleOf(window);
    // Sent rather than posted, so the window has already asked for its leave message when the
    // request is cancelled below.
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    // The window asked the system to tell it when the pointer leaves; the system would
    // find the real pointer elsewhere at a moment of its own and end the hover in the
    // middle of the test. The test says when it leaves.
    TRACKMOUSEEVENT cancel{sizeof cancel, TME_CANCEL | TME_LEAVE, window, 0};
    TrackMouseEvent(&cancel);
    pump();
}

void mouseLeave(HWND window) {
    PostMessageW(window, WM_MOUSELEAVE, 0, 0);
    pump();
}

namespace {

struct Search {
    std::wstring text;
    std::wstring className;
    HWND found = nullptr;
};

// Returning TRUE goes on to the next window and FALSE stops at the match. An empty class name
// accepts every class; otherwise the comparison ignores case, as Windows does for class names.
BOOL CALLBACK matchChild(HWND hwnd, LPARAM param) {
    auto* s = reinterpret_cast<Search*>(param);
    if (!s->className.empty()) {
        wchar_t cls[256] = {};
        GetClassNameW(hwnd, cls, 256);
        if (lstrcmpiW(cls, s->className.c_str()) != 0) return TRUE;
    }
    // The extra character is room for the terminator; the resize then cuts the string to the
    // length really copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    if (text != s->text) return TRUE;
    s->found = hwnd;
    return FALSE;
}

}  // namespace

// EnumChildWindows also visits children of children, so a match may lie at any depth. Returns null
// when nothing matches.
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
    // GetParent returns the owner for a popup, so the style is checked first; a window that is not
    // a child gets screen coordinates.
    HWND parent = (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
    return rectIn(window, parent);
}

RECT rectIn(HWND window, HWND ancestor) {
    RECT r{};
    GetWindowRect(window, &r);
    // A RECT is mapped as its two corner points, from the screen (null) to the ancestor's client
    // area.
    if (ancestor) MapWindowPoints(nullptr, ancestor, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Only Wine's ntdll exports this function, so on real Windows the result is empty.
std::string wineVersion() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll) return {};
    using Version = const char* (*)();
    auto get = reinterpret_cast<Version>(reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")));
    return get ? std::string(get()) : std::string();
}

ChildProcess::ChildProcess(std::wstring commandLine, HANDLE output) {
    std::wstring desktop = desktopName();
    STARTUPINFOW si{};
    si.cb = sizeof si;
    // Without a name the child would start on the process's desktop, not on the one this thread
    // was moved to.
    si.lpDesktop = desktop.data();
    if (output) {
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = output;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    // Handles are inherited only when there is an output to pass on. On failure info_ is zeroed,
    // so the destructor closes nothing.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, output != nullptr, 0, nullptr, nullptr, &si,
                        &info_))
        info_ = {};
}

ChildProcess::~ChildProcess() {
    if (info_.hThread) CloseHandle(info_.hThread);
    if (info_.hProcess) CloseHandle(info_.hProcess);
}

// Returns STILL_ACTIVE (259) if the process has not ended in time.
DWORD ChildProcess::waitForExit(DWORD timeoutMs) const {
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(info_.hProcess, timeoutMs) == WAIT_OBJECT_0) GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

// Keeps this thread's windows responsive while the program runs and collects its output. After a
// timeout the program is not stopped, and the exit code is STILL_ACTIVE.
ProgramRun runPumping(const std::wstring& commandLine, int timeoutMs) {
    ProgramRun run;
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return run;
    // Only the write end is meant for the child; the read end stays private to this process.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    ChildProcess child(commandLine, writeEnd);
    // The child has its own copy. With this one closed, the pipe counts as broken once the last
    // writer is gone.
    CloseHandle(writeEnd);
    // Read as it comes: a full pipe would stop the program before it ends.
    const auto drain = [&] {
        DWORD available = 0;
        char buffer[4096];
        // Peeking first keeps ReadFile from blocking on an empty pipe, which would also stop the
        // message pumping.
        while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
            DWORD got = 0;
            if (!ReadFile(readEnd, buffer, std::min<DWORD>(available, sizeof buffer), &got, nullptr) || got == 0) break;
            run.out.append(buffer, got);
        }
    };
    if (child.started()) {
        HANDLE process = child.handle();
        const DWORD started = GetTickCount();
        while (MsgWaitForMultipleObjects(1, &process, FALSE, 50, QS_ALLINPUT) != WAIT_OBJECT_0) {
            pump();
            drain();
            // Unsigned subtraction stays right even when the tick count wraps around.
            if (GetTickCount() - started > static_cast<DWORD>(timeoutMs)) break;
        }
        run.exitCode = child.waitForExit(0);
        // Picks up what the program wrote between the last drain and its end.
        drain();
    }
    CloseHandle(readEnd);
    return run;
}

namespace {

struct TopLevelSearch {
    DWORD process;
    const std::wstring& title;
    HWND found = nullptr;
};

// The title must match exactly; text is cut to 127 characters, so a longer title is never found.
BOOL CALLBACK matchTopLevel(HWND hwnd, LPARAM param) {
    auto* s = reinterpret_cast<TopLevelSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    wchar_t text[128] = {};
    GetWindowTextW(hwnd, text, 128);
    if (owner != s->process || s->title != text) return TRUE;
    s->found = hwnd;
    return FALSE;
}

}  // namespace

bool processHasWindow(DWORD process, const std::wstring& title) {
    TopLevelSearch s{process, title};
    EnumWindows(&matchTopLevel, reinterpret_cast<LPARAM>(&s));
    return s.found != nullptr;
}

}  // namespace citrelle::test
