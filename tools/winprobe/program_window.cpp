#include "tools/winprobe/program_window.h"

#include <commctrl.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <thread>

namespace citrelle::probe {

namespace {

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
    wchar_t text[128] = {};
    const int n = GetWindowTextW(hwnd, text, static_cast<int>(std::size(text)));
    return std::wstring(text, static_cast<std::size_t>(std::max(n, 0)));
}

// Memory in another process, for a message whose structure the list reads there.
class RemoteBuffer {
public:
    RemoteBuffer(HWND window, std::size_t size) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (process_) at_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteBuffer() {
        if (at_) VirtualFreeEx(process_, at_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    bool ready() const { return at_ != nullptr; }
    char* at() const { return static_cast<char*>(at_); }
    bool write(const void* what, std::size_t size, std::size_t offset = 0) const {
        return WriteProcessMemory(process_, at() + offset, what, size, nullptr) != FALSE;
    }
    bool read(void* into, std::size_t size, std::size_t offset) const {
        return ReadProcessMemory(process_, at() + offset, into, size, nullptr) != FALSE;
    }

private:
    HANDLE process_ = nullptr;
    void* at_ = nullptr;
};

}  // namespace

HWND findFavouritesList(HWND main) {
    return findChildOfClass(main, WC_LISTVIEWW);
}

std::optional<int> listViewCount(HWND list) {
    DWORD_PTR count = 0;
    if (!SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, kHungMs, &count)) return std::nullopt;
    return static_cast<int>(count);
}

std::optional<std::vector<std::wstring>> listViewItems(HWND list) {
    const auto count = listViewCount(list);
    if (!count) return std::nullopt;
    constexpr int kRoom = 4096;  // characters, the terminating zero included
    const std::size_t textAt = sizeof(LVITEMW);
    RemoteBuffer remote(list, textAt + kRoom * sizeof(wchar_t));
    if (!remote.ready()) return std::nullopt;
    std::vector<std::wstring> items;
    std::vector<wchar_t> text(kRoom);
    for (int i = 0; i < *count; ++i) {
        LVITEMW item{};
        item.iSubItem = 0;
        item.cchTextMax = kRoom;
        item.pszText = reinterpret_cast<wchar_t*>(remote.at() + textAt);
        DWORD_PTR length = 0;
        if (!remote.write(&item, sizeof item) ||
            !SendMessageTimeoutW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(remote.at()),
                                 SMTO_NORMAL, kHungMs, &length) ||
            length >= static_cast<DWORD_PTR>(kRoom) || !remote.read(text.data(), length * sizeof(wchar_t), textAt)) {
            return std::nullopt;
        }
        items.emplace_back(text.data(), length);
    }
    return items;
}

bool listViewSelect(HWND list, int index) {
    RemoteBuffer remote(list, sizeof(LVITEMW));
    if (!remote.ready()) return false;
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    DWORD_PTR result = 0;
    return remote.write(&item, sizeof item) &&
           SendMessageTimeoutW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index),
                               reinterpret_cast<LPARAM>(remote.at()), SMTO_NORMAL, kHungMs, &result) &&
           result != 0;
}

bool enterDesktop(const std::string& name) {
    HDESK desktop = OpenDesktopA(name.c_str(), 0, FALSE, GENERIC_ALL);
    if (!desktop) return false;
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

HWND findQuoteView(HWND main) {
    return FindWindowExW(main, nullptr, L"Edit", nullptr);
}

HWND findChildOfClass(HWND main, std::wstring_view className) {
    return findChild(main, {[](HWND hwnd, std::wstring_view wanted) {
                                wchar_t cls[64] = {};
                                GetClassNameW(hwnd, cls, static_cast<int>(std::size(cls)));
                                return CompareStringOrdinal(cls, -1, wanted.data(), static_cast<int>(wanted.size()),
                                                            TRUE) == CSTR_EQUAL;
                            },
                            className});
}

HWND findChildWithText(HWND main, std::wstring_view text) {
    return findChild(main, {[](HWND hwnd, std::wstring_view wanted) { return keptText(hwnd) == wanted; }, text});
}

HWND findVisibleChildStartingWith(HWND main, std::wstring_view prefix) {
    return findChild(main, {[](HWND hwnd, std::wstring_view wanted) {
                                return IsWindowVisible(hwnd) && keptText(hwnd).starts_with(wanted);
                            },
                            prefix});
}

std::optional<std::wstring> controlText(HWND control, UINT timeoutMs) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &length))
        return std::nullopt;
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, timeoutMs, &copied))
        return std::nullopt;
    text.resize(copied);
    return text;
}

std::string toUtf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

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

}  // namespace

std::optional<FoundProgram> waitForProgram(const std::string& name, std::chrono::milliseconds limit,
                                           std::chrono::milliseconds poll, const char* probeName) {
    const auto start = Clock::now();
    long desktopMs = -1, mainMs = -1;
    FoundProgram found;
    for (;;) {
        if (desktopMs < 0 && enterDesktop(name)) desktopMs = millisSince(start);
        if (desktopMs >= 0) found.main = findMainWindow();
        if (found.main && mainMs < 0) mainMs = millisSince(start);
        found.view = found.main ? findQuoteView(found.main) : nullptr;
        if (found.view) {
            GetWindowThreadProcessId(found.main, &found.pid);
            found.startMs = millisSince(start);
            return found;
        }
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
            if (owner != s.pid || std::wstring_view(cls) != L"#32770" || !IsWindowVisible(hwnd)) return TRUE;
            s.found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void closeAndTime(HWND main, HANDLE process) {
    const auto start = Clock::now();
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
    _setmode(_fileno(stdout), _O_BINARY);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

}  // namespace citrelle::probe
