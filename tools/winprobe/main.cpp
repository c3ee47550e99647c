// citrelle-winprobe: finds the running Citrelle's main window, prints the text of its
// quote view as UTF-8 and, when asked, closes the program.
//   citrelle-winprobe [--desktop NAME] [--wait-quote SECONDS] [--close]
// --desktop: look on that desktop, e.g. the Wine virtual desktop "citrelle" that
// "explorer /desktop=citrelle,1024x768 citrelle.exe" makes; windows are seen, and can be
// sent messages, only from their own desktop. With --wait-quote the desktop is waited for too.
// Exit status: 0 text printed; 1 no window, or no quote within the time given; 2 usage.
#include <windows.h>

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
