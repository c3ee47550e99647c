#include "tools/winprobe/program_window.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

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

}  // namespace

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

void writeStdout(const std::string& bytes) {
    _setmode(_fileno(stdout), _O_BINARY);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

}  // namespace citrelle::probe
