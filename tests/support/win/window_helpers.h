// Helpers of the tests that drive real windows: pumping messages, posted mouse
// clicks and mouse moves, window lookups, child processes on the test's desktop
// and where the tests run.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace citrelle::test {

// Dispatches this thread's messages until `done` holds or `timeoutMs` passed;
// returns whether it holds. A WM_QUIT met on the way is dropped.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Dispatches this thread's messages for `ms` milliseconds.
void pumpFor(int ms);
// Dispatches the messages waiting now.
void pump();

// Moves the top-level `window` to `place` (screen coordinates) and waits until
// it stays there: a window manager that takes a new window over may still move
// it once, after the move asked for. Returns whether the window holds `place`.
bool placeWindow(HWND window, RECT place, UINT flags = 0);

// Posts a left click (button down, then up) at the middle of the window's client area.
void postClick(HWND window);

// The mouse moving over the middle of `window`, and leaving it, as the window
// sees them; the real pointer stays where it is, because it is shared by every
// program on the display. The hover lasts until mouseLeave().
void mouseOver(HWND window);
void mouseLeave(HWND window);

// The first child (at any depth) of `parent` of the window class `className`
// (empty: any) whose text is `text` (Windows-1251), or nullptr.
HWND findChild(HWND parent, const std::string& text, const std::wstring& className = {});
// A window's text, as Windows-1251.
std::string windowText(HWND window);
// The window's rectangle in its parent's client coordinates (screen for top-level windows).
RECT rectInParent(HWND window);
// The rectangle of `window` in the client coordinates of `ancestor`.
RECT rectIn(HWND window, HWND ancestor);

// The Wine version the tests run under, or empty on Windows.
std::string wineVersion();

// A program started by a test on the test's own desktop, where it sees the
// test's windows and the test sees its windows, and nobody else's.
class ChildProcess {
public:
    // `commandLine` as CreateProcessW takes it; `output`, when given, is
    // inherited as the program's standard output.
    explicit ChildProcess(std::wstring commandLine, HANDLE output = nullptr);
    ~ChildProcess();  // lets go of the program; it is not ended
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return info_.hProcess != nullptr; }
    HANDLE handle() const { return info_.hProcess; }
    // The exit code once the program ended within `timeoutMs`, else STILL_ACTIVE.
    DWORD waitForExit(DWORD timeoutMs) const;

private:
    PROCESS_INFORMATION info_{};
};

// What a program run by runPumping() did.
struct ProgramRun {
    DWORD exitCode = STILL_ACTIVE;  // STILL_ACTIVE: it did not end in time (it is left running)
    std::string out;                // its standard output, as written
};
// Runs `commandLine` on the test's desktop and dispatches this thread's messages
// until it ends, at most `timeoutMs`: a program that reads this thread's windows
// gets its answers only so.
ProgramRun runPumping(const std::wstring& commandLine, int timeoutMs = 60000);

// Whether `process` has a top-level window titled `title` on the test's desktop.
bool processHasWindow(DWORD process, const std::wstring& title);

}  // namespace citrelle::test
