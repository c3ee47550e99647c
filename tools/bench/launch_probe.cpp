// citrelle-launch-probe: watches for programs' windows from outside and reports, as
// wall-clock moments, when a window appeared and when its first EDIT control first held
// text. The launch benchmark keeps one probe running for all its runs, so that neither
// the probe's own start-up nor a Wine session starting afresh is part of a measurement,
// and uses it unchanged for every program it compares.
//
//   citrelle-launch-probe [--not TEXT]... [--timeout SECONDS] [--hold MS] [--close]
//
// Standard input holds one watch a line: "ID TITLE", ID a word naming the run, TITLE the
// title of the top-level window to watch. Lines on standard output, each moment in
// microseconds since 1970 (the clock of the shell's EPOCHREALTIME: Wine reads the host's
// real-time clock):
//   started T            the probe is up and reads its watches
//   ready ID T           watching; start the program now
//   window ID T          a top-level window titled TITLE with an EDIT descendant exists
//   text ID T LINE       that EDIT holds text that is neither empty nor one of the --not
//                        texts; LINE is the text's first line as UTF-8
//   timeout ID T         no such text within --timeout seconds (default 60)
// With --close the window is sent WM_CLOSE --hold milliseconds after its text was seen.
// Exit status: 0 at the end of the input; 2 usage.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/winprobe/program_window.h"

namespace {

using citrelle::probe::controlText;
using citrelle::probe::findChildOfClass;
using citrelle::probe::toUtf8;

// Polling often enough that the detection delay stays small next to a launch, rarely
// enough that the probe takes little of the machine from the program it watches.
constexpr DWORD kPollMs = 10;
// A program whose GUI thread is busy answers late; a hung one must not hang the probe.
constexpr UINT kMessageTimeoutMs = 5000;

std::int64_t unixMicroseconds() {
    FILETIME ft;
    GetSystemTimePreciseAsFileTime(&ft);
    const std::int64_t ticks = (static_cast<std::int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    constexpr std::int64_t kUnixEpochTicks = 116444736000000000;  // 1970-01-01 in 100 ns ticks since 1601
    return (ticks - kUnixEpochTicks) / 10;
}

std::wstring fromUtf8(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), n);
    return out;
}

// One line: what happened, to which run (none for "started"), when, and a detail.
void report(std::string_view what, std::string_view id, std::int64_t moment, std::wstring_view detail = {}) {
    std::string line(what);
    if (!id.empty()) line.append(" ").append(id);
    line += ' ' + std::to_string(moment);
    if (!detail.empty()) line += ' ' + toUtf8(detail);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    // The benchmark reads the lines while the probe still runs.
    std::fflush(stdout);
}

struct WatchedWindow {
    HWND top = nullptr;
    HWND edit = nullptr;
};

// A program may own several top-level windows with the same title (a hidden owner
// window, for one): the one watched is the one that has an EDIT control.
WatchedWindow findWindow(const std::wstring& title) {
    struct Search {
        const std::wstring* title;
        WatchedWindow found;
    } search{&title, {}};
    EnumWindows(
        [](HWND hwnd, LPARAM param) WINAPI -> BOOL {
            auto& s = *reinterpret_cast<Search*>(param);
            wchar_t text[256] = {};
            GetWindowTextW(hwnd, text, static_cast<int>(std::size(text)));
            if (*s.title != text) return TRUE;
            const HWND edit = findChildOfClass(hwnd, L"Edit");
            if (!edit) return TRUE;
            s.found = {hwnd, edit};
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring_view firstLine(std::wstring_view text) {
    return text.substr(0, text.find_first_of(L"\r\n"));
}

int usage() {
    std::fputs("usage: citrelle-launch-probe [--not TEXT]... [--timeout SECONDS] [--hold MS] [--close]"
               " < lines \"ID TITLE\"\n",
               stderr);
    return 2;
}

std::optional<long> number(const wchar_t* text) {
    wchar_t* end = nullptr;
    const long value = std::wcstol(text, &end, 10);
    if (end == text || *end != L'\0' || value < 0) return std::nullopt;
    return value;
}

struct Options {
    std::vector<std::wstring> notShown;
    long timeoutSeconds = 60;
    long holdMs = 0;
    bool close = false;
};

bool isShown(const std::optional<std::wstring>& text, const Options& options) {
    return text && !text->empty() &&
           std::find(options.notShown.begin(), options.notShown.end(), *text) == options.notShown.end();
}

void watch(std::string_view id, const std::wstring& title, const Options& options) {
    const std::int64_t deadline = unixMicroseconds() + std::int64_t{options.timeoutSeconds} * 1'000'000;
    report("ready", id, unixMicroseconds());
    bool windowSeen = false;
    for (;;) {
        const WatchedWindow window = findWindow(title);
        if (window.edit && !windowSeen) {
            windowSeen = true;
            report("window", id, unixMicroseconds());
        }
        const auto text = window.edit ? controlText(window.edit, kMessageTimeoutMs) : std::nullopt;
        // The moment is taken after the read: the text was there by then at the latest.
        const std::int64_t now = unixMicroseconds();
        if (isShown(text, options)) {
            report("text", id, now, firstLine(*text));
            if (options.close) {
                Sleep(static_cast<DWORD>(options.holdMs));
                PostMessageW(window.top, WM_CLOSE, 0, 0);
            }
            return;
        }
        if (now >= deadline) {
            report("timeout", id, now);
            return;
        }
        Sleep(kPollMs);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == L"--close") {
            options.close = true;
        } else if (arg == L"--not" && hasValue) {
            options.notShown.emplace_back(argv[++i]);
        } else if ((arg == L"--timeout" || arg == L"--hold") && hasValue) {
            const auto value = number(argv[++i]);
            if (!value) return usage();
            (arg == L"--timeout" ? options.timeoutSeconds : options.holdMs) = *value;
        } else {
            return usage();
        }
    }
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);

    report("started", {}, unixMicroseconds());
    std::string line;
    for (int c; (c = std::getchar()) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t space = line.find(' ');
        if (space != std::string::npos && space > 0 && space + 1 < line.size())
            watch(std::string_view(line).substr(0, space), fromUtf8(std::string_view(line).substr(space + 1)), options);
        else
            std::fprintf(stderr, "citrelle-launch-probe: ignored watch line \"%s\"\n", line.c_str());
        line.clear();
    }
    return 0;
}
