/*
 * Finds the windows of a running program from outside it, reads what they show, and closes it with
 * its exit timed. waitForProgram moves the calling thread to the desktop, starts the program if
 * the environment names one, and polls until both the main window and its quote view exist; the
 * handles it returns feed the other calls. Top-level searches see only the calling thread's
 * desktop, so a program elsewhere is found only after enterDesktop succeeds. Searches read kept
 * captions without messages, while controlText and listCount ask the control itself under a
 * timeout.
 */
#include "tools/winprobe/program_window.h"

#include <oleacc.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <thread>

namespace citrelle::probe {

namespace {

// A lambda without captures converts to this plain function pointer, so a predicate learns what to
// compare with only through `wanted`. The view owns no characters; the caller's text must last
// until the search returns.
struct ChildSearch {
    bool (*matches)(HWND hwnd, std::wstring_view wanted);
    std::wstring_view wanted;
    HWND found = nullptr;
};

// EnumChildWindows walks the whole tree below `parent`, grandchildren included.
HWND findChild(HWND parent, ChildSearch search) {
    EnumChildWindows(
        parent,
        [](HWND hwnd, LPARAM param) WINAPI -> BOOL {
            auto& s = *reinterpret_cast<ChildSearch*>(param);
            // TRUE goes on to the next window and FALSE stops, so the first match wins and `found`
            // stays null without one.
            if (!s.matches(hwnd, s.wanted)) return TRUE;
            s.found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The text the window keeps: read without a message, so a hung program cannot
// hang a search.
std::wstring keptText(HWND hwnd) {
    // Holds 127 characters and the terminator: longer captions are cut, so a longer wanted text
    // can never match.
    wchar_t text[128] = {};
    const int n = GetWindowTextW(hwnd, text, static_cast<int>(std::size(text)));
    return std::wstring(text, static_cast<std::size_t>(std::max(n, 0)));
}

}  // namespace

HWND findFavouritesList(HWND main) {
    return findChildOfClass(main, L"ListBox");
}

std::optional<int> listCount(HWND list) {
    DWORD_PTR count = 0;
    // Zero means timeout or failure and gives no value, which keeps an unanswered request apart
    // from an empty list, whose count is 0.
    if (!SendMessageTimeoutW(list, LB_GETCOUNT, 0, 0, SMTO_NORMAL, kHungMs, &count)) return std::nullopt;
    return static_cast<int>(count);
}

// All or nothing: one unreadable name discards the whole list, while a list without items gives an
// empty vector. COM must already be initialised on this thread.
std::optional<std::vector<std::wstring>> accessibleListItems(HWND list) {
    // The interface's own identifier: the toolchain's IID_IAccessible is an import thunk.
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(list, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))) ||
        !object) {
        return std::nullopt;
    }
    std::optional<std::vector<std::wstring>> items;
    long count = 0;
    if (SUCCEEDED(object->get_accChildCount(&count))) {
        items.emplace();
        // Accessibility child ids start at 1, as 0 means the list itself: a count of 3 asks for 1,
        // 2 and 3.
        for (long i = 1; i <= count; ++i) {
            VARIANT child{};
            child.vt = VT_I4;
            child.lVal = i;
            BSTR name = nullptr;
            if (FAILED(object->get_accName(child, &name))) {
                items.reset();
                break;
            }
            // A call can succeed without a name; the empty string then keeps the later items in
            // their places.
            items->emplace_back(name ? name : L"");
            SysFreeString(name);
        }
    }
    object->Release();
    return items;
}

bool startedToKeepDesktop() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    // Only a command line with exactly this one argument counts, so the check has to run before
    // the normal option parsing, which would reject it.
    const bool keep = argv && argc == 2 && kKeepDesktop == argv[1];
    LocalFree(argv);
    return keep;
}

int keepDesktop() {
    // A window, hidden, ties the process to the desktop.
    if (!CreateWindowExW(0, L"STATIC", L"desktop keeper", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr))
        return 1;
    // The desktop is there from now on: a file named in the environment says so.
    if (const wchar_t* ready = _wgetenv(L"CITRELLE_DESKTOP_READY"))
        CloseHandle(CreateFileW(ready, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    // GetMessageW gives 0 for WM_QUIT and -1 on an error; testing for more than 0 ends the loop on
    // both.
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}

bool enterDesktop(const std::string& name) {
    HDESK desktop = OpenDesktopA(name.c_str(), 0, FALSE, GENERIC_ALL);
    if (!desktop) return false;
    // SetThreadDesktop fails if the thread already owns windows or hooks. On success the handle
    // stays open because the thread is using the desktop; only a failed switch closes it.
    if (SetThreadDesktop(desktop)) return true;
    CloseDesktop(desktop);
    return false;
}

HWND findMainWindow() {
    HWND found = nullptr;
    EnumWindows(
        [](HWND hwnd, LPARAM param) WINAPI -> BOOL {
            wchar_t title[64] = {};
            GetWindowTextW(hwnd, title, static_cast<int>(std::size(title)));
            if (kMainTitle != title) return TRUE;
            *reinterpret_cast<HWND*>(param) = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Looks at direct children only, unlike findChild, so an edit control nested deeper is not found.
HWND findQuoteView(HWND main) {
    return FindWindowExW(main, nullptr, L"Edit", nullptr);
}

HWND findChildOfClass(HWND main, std::wstring_view className) {
    return findChild(main, {[](HWND hwnd, std::wstring_view wanted) {
                                wchar_t cls[64] = {};
                                GetClassNameW(hwnd, cls, static_cast<int>(std::size(cls)));
                                // The -1 marks `cls` as null-terminated, while `wanted` goes with
                                // its length because a view need not be. TRUE ignores case, as
                                // window class names do.
                                return CompareStringOrdinal(cls, -1, wanted.data(), static_cast<int>(wanted.size()),
                                                            TRUE) == CSTR_EQUAL;
                            },
                            className});
}

HWND findChildWithText(HWND main, std::wstring_view text) {
    return findChild(main, {[](HWND hwnd, std::wstring_view wanted) { return keptText(hwnd) == wanted; }, text});
}

// The visibility test matters: a hidden control that still keeps the wanted caption does not
// count.
HWND findVisibleChildStartingWith(HWND main, std::wstring_view prefix) {
    return findChild(main, {[](HWND hwnd, std::wstring_view wanted) {
                                return IsWindowVisible(hwnd) && keptText(hwnd).starts_with(wanted);
                            },
                            prefix});
}

// Sends two messages, each with its own timeout, so a slow window can take nearly twice
// `timeoutMs`. No value means no answer; an empty control gives an empty string.
std::optional<std::wstring> controlText(HWND control, UINT timeoutMs) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &length))
        return std::nullopt;
    // WM_GETTEXT counts the terminator in the buffer size: a length of 5 needs 6 characters, of
    // which 5 are reported copied.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, timeoutMs, &copied))
        return std::nullopt;
    // Drops the terminator, and also the unused tail if the text became shorter between the two
    // messages.
    text.resize(copied);
    return text;
}

std::string toUtf8(std::wstring_view text) {
    if (text.empty()) return {};
    // The first call only counts bytes: two Cyrillic letters give 4. The explicit length keeps a
    // terminator out of the count, but a length of 0 is an error, hence the early return.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Compares whole texts, so a loading text with anything added is not recognised. Empty text needs
// its own test, as Watch::settled makes.
bool isLoadingText(std::wstring_view text, std::span<const std::wstring_view> alsoLoading) {
    return std::ranges::find(kLoadingTexts, text) != std::end(kLoadingTexts) ||
           std::ranges::find(alsoLoading, text) != alsoLoading.end();
}

namespace {

using Clock = std::chrono::steady_clock;

long millisSince(Clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The titles of the top-level windows on this thread's desktop, for a report.
std::wstring topLevelTitles() {
    std::wstring titles;
    EnumWindows(
        [](HWND hwnd, LPARAM param) WINAPI -> BOOL {
            auto& out = *reinterpret_cast<std::wstring*>(param);
            wchar_t cls[64] = {};
            GetClassNameW(hwnd, cls, static_cast<int>(std::size(cls)));
            out += (out.empty() ? L"" : L", ") + std::wstring(cls) + L" \"" + keptText(hwnd) + L"\"";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&titles));
    return titles.empty() ? L"none" : titles;
}

// Starts the program named by CITRELLE_START_PROGRAM, when set, on the desktop `name`:
// the scripts' runs let the probe start it, which spares each run the Wine process of
// a launcher. Its Wine error lines go where the probe's go.
bool startProgram(const std::string& name, const char* probeName) {
    const wchar_t* path = _wgetenv(L"CITRELLE_START_PROGRAM");
    if (!path) return true;
    // With no application name given, CreateProcessW takes the path from the command line; the
    // quotes keep a path with spaces whole. It may also write to that buffer, so the string is a
    // modifiable copy.
    std::wstring commandLine = L"\"" + std::wstring(path) + L"\"";
    std::wstring desktop(name.begin(), name.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.lpDesktop = desktop.data();
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "%s: the program did not start (error %lu)\n", probeName, GetLastError());
        return false;
    }
    // Closing these handles does not end the program; its process id is later taken from the
    // window instead.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

}  // namespace

std::optional<FoundProgram> waitForProgram(const std::string& name, std::chrono::milliseconds limit,
                                           std::chrono::milliseconds poll, const char* probeName) {
    const auto start = Clock::now();
    long desktopMs = -1, mainMs = -1;
    FoundProgram found;
    for (;;) {
        // A negative `desktopMs` means not entered yet, so once the switch succeeds neither it nor
        // the program start is repeated.
        if (desktopMs < 0 && enterDesktop(name)) {
            desktopMs = millisSince(start);
            if (!startProgram(name, probeName)) return std::nullopt;
        }
        if (desktopMs >= 0) found.main = findMainWindow();
        if (found.main && mainMs < 0) mainMs = millisSince(start);
        found.view = found.main ? findQuoteView(found.main) : nullptr;
        // The main window alone is not enough: polling goes on until its view exists too.
        if (found.view) {
            GetWindowThreadProcessId(found.main, &found.pid);
            found.startMs = millisSince(start);
            return found;
        }
        // Checked after the search, so even a limit of 0 gets one full look.
        if (Clock::now() - start >= limit) break;
        std::this_thread::sleep_for(poll);
    }
    std::fprintf(stderr, "%s: no program window on desktop %s\n", probeName, name.c_str());
    if (desktopMs < 0) {
        std::fprintf(stderr, "%s: the desktop did not come in %ld ms\n", probeName, millisSince(start));
    } else {
        std::fprintf(stderr, "%s: desktop entered after %ld ms, main window %s, top-level windows: %s\n", probeName,
                     desktopMs, mainMs < 0 ? "never" : ("after " + std::to_string(mainMs) + " ms").c_str(),
                     toUtf8(topLevelTitles()).c_str());
    }
    return std::nullopt;
}

HWND findDialog(DWORD pid) {
    struct Search {
        DWORD pid;
        HWND found = nullptr;
    } search{pid};
    EnumWindows(
        [](HWND hwnd, LPARAM param) WINAPI -> BOOL {
            auto& s = *reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            wchar_t cls[16] = {};
            GetClassNameW(hwnd, cls, static_cast<int>(std::size(cls)));
            // #32770 is the system's dialog class, which message boxes use as well. Hidden dialogs
            // are passed over.
            if (owner != s.pid || std::wstring_view(cls) != L"#32770" || !IsWindowVisible(hwnd)) return TRUE;
            s.found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The caller keeps ownership of `process`, which needs wait and query rights. If it is null or the
// wait runs out, the output is exit_ms=-1 and exit_code=none.
void closeAndTime(HWND main, HANDLE process) {
    const auto start = Clock::now();
    // Posted rather than sent, so a program that has stopped answering cannot block the probe
    // here.
    PostMessageW(main, WM_CLOSE, 0, 0);
    long exitMs = -1;
    DWORD code = STILL_ACTIVE;
    if (process && WaitForSingleObject(process, static_cast<DWORD>(std::chrono::milliseconds(kExitLimit).count())) ==
                       WAIT_OBJECT_0) {
        exitMs = millisSince(start);
        GetExitCodeProcess(process, &code);
    }
    writeStdout("exit_ms=" + std::to_string(exitMs) + "\nexit_code=" +
                (exitMs < 0 ? std::string("none") : std::to_string(code)) + "\n");
}

void writeStdout(const std::string& bytes) {
    // In text mode the runtime would turn each LF into CR LF, and the view's own CR LF breaks into
    // CR CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

}  // namespace citrelle::probe
