// citrelle-winprobe: finds the running Citrelle's main window, prints the text of its
// quote view as UTF-8 and, when asked, closes the program.
//   citrelle-winprobe [--desktop NAME] [--wait-quote SECONDS] [--close]
// --desktop: look on that desktop, e.g. the Wine virtual desktop "citrelle" that
// "explorer /desktop=citrelle,1024x768 citrelle.exe" makes; windows are seen, and can be
// sent messages, only from their own desktop. With --wait-quote the desktop is waited for too.
// Exit status: 0 text printed; 1 no window, or no quote within the time given; 2 usage.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace {

constexpr std::wstring_view kMainTitle = L"Citrelle 2.0";
// Shown while a random quote is loading: not yet a quote.
constexpr std::wstring_view kLoadingText = L"Загрузка цитаты, подождите.......";
// A hung program must not hang the probe.
constexpr UINT kMessageTimeoutMs = 2000;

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
    HWND found = nullptr;
    EnumChildWindows(
        main,
        [](HWND hwnd, LPARAM param) WINAPI -> BOOL {
            wchar_t cls[16] = {};
            GetClassNameW(hwnd, cls, static_cast<int>(std::size(cls)));
            if (lstrcmpiW(cls, L"Edit") != 0) return TRUE;
            *reinterpret_cast<HWND*>(param) = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The control belongs to another process: WM_GETTEXT is the way to read it from there.
std::optional<std::wstring> controlText(HWND control) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs, &length))
        return std::nullopt;
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, kMessageTimeoutMs, &copied))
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

bool isQuote(const std::wstring& text) {
    return !text.empty() && text != kLoadingText;
}

int usage() {
    std::fputs("usage: citrelle-winprobe [--desktop NAME] [--wait-quote SECONDS] [--close]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<int> waitSeconds;
    std::optional<std::string> desktopName;
    bool close = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--close") {
            close = true;
        } else if (arg == "--desktop" && i + 1 < argc) {
            desktopName = argv[++i];
        } else if (arg == "--wait-quote" && i + 1 < argc) {
            char* end = nullptr;
            const long seconds = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || seconds < 0) return usage();
            waitSeconds = static_cast<int>(seconds);
        } else {
            return usage();
        }
    }

    // Without --wait-quote the deadline is now: one look.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds.value_or(0));
    bool onDesktop = !desktopName;
    HWND main = nullptr;
    std::optional<std::wstring> text;
    for (;;) {
        // The desktop may not exist yet while the program starts. The switch must come
        // before this thread owns any window; the handle stays open for the process's life.
        if (!onDesktop) {
            HDESK desktop = OpenDesktopA(desktopName->c_str(), 0, FALSE, GENERIC_ALL);
            if (desktop && !SetThreadDesktop(desktop)) {
                CloseDesktop(desktop);
                desktop = nullptr;
            }
            onDesktop = desktop != nullptr;
        }
        main = onDesktop ? findMainWindow() : nullptr;
        const HWND view = main ? findQuoteView(main) : nullptr;
        text = view ? controlText(view) : std::nullopt;
        if ((text && isQuote(*text)) || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }

    if (text) {
        // The text already holds its CR LF line breaks: write the bytes as they are.
        _setmode(_fileno(stdout), _O_BINARY);
        const std::string utf8 = toUtf8(*text) + "\n";
        std::fwrite(utf8.data(), 1, utf8.size(), stdout);
        std::fflush(stdout);
    }
    if (close && main) PostMessageW(main, WM_CLOSE, 0, 0);

    if (!onDesktop) {
        std::fprintf(stderr, "citrelle-winprobe: no desktop %s\n", desktopName->c_str());
        return 1;
    }
    if (!main) {
        std::fputs("citrelle-winprobe: no window titled \"Citrelle 2.0\"\n", stderr);
        return 1;
    }
    if (!text || (waitSeconds && !isQuote(*text))) {
        std::fputs("citrelle-winprobe: no quote shown in time\n", stderr);
        return 1;
    }
    return 0;
}
