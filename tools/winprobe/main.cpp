// citrelle-winprobe: finds the running Citrelle's main window, prints the text of its
// quote view as UTF-8 and, when asked, closes the program.
//   citrelle-winprobe [--desktop NAME] [--wait-quote SECONDS] [--close]
//   citrelle-winprobe [--desktop NAME] --list
//   citrelle-winprobe [--desktop NAME] --controls
// --list prints instead every item of the favourites list, one a line, read the way a
// screen reader reads a list of another process (through the accessibility interface). --controls prints every visible window
// of the program (the main window, its controls, and its boxes and dialogs with their
// controls), one a line: the window's depth, class, text, its states (V visible, E
// enabled, T a Tab stop, F focused) and what its class's standard messages say (a list
// box's item count).
// --desktop: look on that desktop, e.g. the Wine virtual desktop "citrelle" that
// "explorer /desktop=citrelle,1024x768 citrelle.exe" makes; windows are seen, and can be
// sent messages, only from their own desktop. With --wait-quote the desktop is waited for too.
// Exit status: 0 text printed; 1 no window, or no quote within the time given; 2 usage.
#include <windows.h>

#include <objbase.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "tools/winprobe/program_window.h"

namespace {

using namespace citrelle::probe;

// Shown while a random quote is loading: not yet a quote.
constexpr std::wstring_view kLoadingText = L"Загрузка цитаты, подождите.......";
// A hung program must not hang the probe.
constexpr UINT kMessageTimeoutMs = 2000;

bool isQuote(const std::wstring& text) {
    return !text.empty() && text != kLoadingText;
}

int usage() {
    std::fputs("usage: citrelle-winprobe [--desktop NAME] [--wait-quote SECONDS] [--close]\n"
               "       citrelle-winprobe [--desktop NAME] --list\n"
               "       citrelle-winprobe [--desktop NAME] --controls\n",
               stderr);
    return 2;
}

int printList(HWND main) {
    const HWND list = main ? findFavouritesList(main) : nullptr;
    const auto items = list ? accessibleListItems(list) : std::nullopt;
    if (!items) {
        std::fputs("citrelle-winprobe: no favourites list to read\n", stderr);
        return 1;
    }
    std::string out;
    for (const auto& item : *items) out += toUtf8(item) + "\n";
    writeStdout(out);
    return 0;
}

// One line of --controls for `window` at `depth`, then its children's.
void describe(HWND window, int depth, std::string& out) {
    if (!IsWindowVisible(window)) return;
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    const std::wstring text = controlText(window, kMessageTimeoutMs).value_or(L"<no answer>");
    std::string states;
    const auto style = GetWindowLongPtrW(window, GWL_STYLE);
    states += "V";
    if (IsWindowEnabled(window)) states += "E";
    if (style & WS_TABSTOP) states += "T";
    GUITHREADINFO gui{sizeof gui};
    if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gui) && gui.hwndFocus == window) states += "F";
    std::string extra;
    if (std::wstring_view(className) == L"ListBox") extra = "items=" + std::to_string(listCount(window).value_or(-1));
    std::string flat = toUtf8(text);
    for (char& c : flat)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    out += std::to_string(depth) + "\t" + toUtf8(className) + "\t" + flat + "\t" + states + "\t" + extra + "\n";
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        describe(child, depth + 1, out);
}

int printControls(HWND main) {
    if (!main) {
        std::fputs("citrelle-winprobe: no window titled \"Citrelle 2.0\"\n", stderr);
        return 1;
    }
    std::string out;
    describe(main, 0, out);
    // The program's boxes and dialogs: top-level windows of its process other than the main window.
    struct Search {
        DWORD pid;
        HWND main;
        std::string* out;
    } search{0, main, &out};
    GetWindowThreadProcessId(main, &search.pid);
    EnumWindows(
        [](HWND hwnd, LPARAM param) WINAPI -> BOOL {
            auto& s = *reinterpret_cast<Search*>(param);
            DWORD pid = 0;
            GetWindowThreadProcessId(hwnd, &pid);
            wchar_t className[16] = {};
            GetClassNameW(hwnd, className, 16);
            if (pid == s.pid && hwnd != s.main && std::wstring_view(className) == L"#32770") describe(hwnd, 0, *s.out);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    writeStdout(out);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<int> waitSeconds;
    std::optional<std::string> desktopName;
    bool close = false;
    bool list = false;
    bool controls = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--close") {
            close = true;
        } else if (arg == "--list") {
            list = true;
        } else if (arg == "--controls") {
            controls = true;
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

    if (list || controls) {
        if (waitSeconds || close || (list && controls)) return usage();
        if (desktopName && !enterDesktop(*desktopName)) {
            std::fprintf(stderr, "citrelle-winprobe: no desktop %s\n", desktopName->c_str());
            return 1;
        }
        // The accessibility objects come through COM.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        return list ? printList(findMainWindow()) : printControls(findMainWindow());
    }

    // Without --wait-quote the deadline is now: one look.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds.value_or(0));
    bool onDesktop = !desktopName;
    HWND main = nullptr;
    std::optional<std::wstring> text;
    for (;;) {
        // The desktop may not exist yet while the program starts. The switch must come
        // before this thread owns any window; the handle stays open for the process's life.
        if (!onDesktop) onDesktop = enterDesktop(*desktopName);
        main = onDesktop ? findMainWindow() : nullptr;
        const HWND view = main ? findQuoteView(main) : nullptr;
        text = view ? controlText(view, kMessageTimeoutMs) : std::nullopt;
        if ((text && isQuote(*text)) || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }

    // The text already holds its CR LF line breaks: the bytes go out as they are.
    if (text) writeStdout(toUtf8(*text) + "\n");
    if (close && main) PostMessageW(main, WM_CLOSE, 0, 0);

    if (!onDesktop) {
        std::fprintf(stderr, "citrelle-winprobe: no desktop %s\n", desktopName->c_str());
        return 1;
    }
    if (!main) {
        std::fputs("citrelle-winprobe: no window titled \"Citrelle " CITRELLE_VERSION "\"\n", stderr);
        return 1;
    }
    if (!text || (waitSeconds && !isQuote(*text))) {
        std::fputs("citrelle-winprobe: no quote shown in time\n", stderr);
        return 1;
    }
    return 0;
}
