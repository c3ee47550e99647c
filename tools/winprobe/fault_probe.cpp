// citrelle-faultprobe: drives one cell of the fault matrix against the running Citrelle
// and prints what it measured, one "key=value" line each (UTF-8):
//   citrelle-faultprobe --desktop NAME [--tab TEXT] [--press] [--press-after MS]
//                       [--limit MS] [--quiet MS]
// It waits for the main window and its first answer, clicks the tab whose text is TEXT
// (the random source needs none: the start-up fetch is its first press), waits for the
// view to settle, presses "Дальше >>>" once with --press (when the view has settled, or
// after --press-after ms of loading), waits for it to settle again and --quiet ms more,
// then closes the program and times its exit. Every 100 ms throughout it times the
// window's answer to a message, and answers any message box of the program: "No" when
// it has that button, else "OK" (so that nothing the box offers is opened).
// Printed: tab, presses, pressed_loading (presses made while a transfer ran), settled,
// view (quote, cached: a quote under the header's cache notice, loading, offline,
// no-quote, failure-N, empty), text, boxes (message boxes seen), box_text (the first
// one's), samples, slow (answers later than 200 ms or none), worst_ms, gone (the window
// vanished before the close), exit_ms (-1: not within 10 s), exit_code.
// Exit status: 0 measured; 1 no desktop or window; 2 usage; 3 no such tab (the program
// is closed all the same).
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "quotes/fetch_failure_texts.h"
#include "tools/winprobe/program_window.h"

namespace {

using namespace citrelle::probe;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kTick = 100ms;

// The approved source says this while it fetches its next page: for a cell still
// loading. (The durability runs count it as settled: they wait only for the view to
// show something.)
constexpr std::wstring_view kAlsoLoading[] = {L"Апрувир кончился"};
constexpr std::wstring_view kOfflineText = L"Нет сети \"Интернет\".....";
constexpr std::wstring_view kNextButton = L"Дальше >>>";
// The header's notice while the quotes on display come from the offline cache.
constexpr std::wstring_view kCacheNotice = L"Цитаты из кэша от ";

std::wstring fromCp1251(std::string_view text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(1251, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(1251, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::wstring oneLine(std::wstring text) {
    std::replace(text.begin(), text.end(), L'\r', L' ');
    std::replace(text.begin(), text.end(), L'\n', L' ');
    return text;
}

bool isLoading(const std::wstring& text) {
    return isLoadingText(text, kAlsoLoading);
}

std::string classify(const std::wstring& text, bool cacheNotice) {
    if (text.empty()) return "empty";
    if (isLoading(text)) return "loading";
    if (text == kOfflineText) return "offline";
    if (text == fromCp1251(citrelle::kNoQuoteInAnswerText)) return "no-quote";
    for (const auto& failure : citrelle::kFetchFailureTexts)
        if (text == fromCp1251(failure.text)) return "failure-" + std::to_string(failure.reason);
    return cacheNotice ? "cached" : "quote";
}

// A message box's text: its static control, id 0xFFFF.
std::wstring boxText(HWND box) {
    if (const HWND text = GetDlgItem(box, 0xFFFF)) return controlText(text, kHungMs).value_or(L"");
    return {};
}

// The program as seen from here, sampled every tick.
class Watch {
public:
    Watch(HWND main, HWND view, DWORD pid) : main_(main), view_(view), pid_(pid) {}

    // One tick: waits, times the window's answer to a message, reads the view.
    void tick() {
        std::this_thread::sleep_for(kTick);
        if (!IsWindow(main_)) {
            gone_ = true;
            return;
        }
        const auto start = Clock::now();
        DWORD_PTR result = 0;
        const bool answered = SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_NORMAL, kHungMs, &result) != 0;
        const long ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        // The answers count from the first text on: before it the window is still being built.
        if (started_) {
            ++samples_;
            if (!answered || ms > kAnswerLimitMs) ++slow_;
            worstMs_ = std::max(worstMs_, answered ? ms : static_cast<long>(kHungMs));
        }
        if (auto text = controlText(view_, kHungMs)) text_ = std::move(*text);
        cacheNotice_ = findVisibleChildStartingWith(main_, kCacheNotice) != nullptr;
        started_ = started_ || !text_.empty();
        answerBox();
    }

    bool settled() const { return !text_.empty() && !isLoading(text_); }

    // Ticks until the view shows something other than a loading text; false when
    // `limit` passed first or the window went.
    bool settle(std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        do tick();
        while (!gone_ && !settled() && Clock::now() < deadline);
        return settled();
    }

    void watchFor(std::chrono::milliseconds span) {
        const auto deadline = Clock::now() + span;
        while (!gone_ && Clock::now() < deadline) tick();
    }

    // A press the way the mouse gives it; sent, so the click's whole chain has run
    // (and the view shows its loading text) when it returns.
    void press(HWND button) {
        RECT r{};
        GetClientRect(button, &r);
        const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
        DWORD_PTR result = 0;
        if (!settled()) ++pressedLoading_;
        SendMessageTimeoutW(button, WM_LBUTTONDOWN, MK_LBUTTON, at, SMTO_NORMAL, kHungMs, &result);
        SendMessageTimeoutW(button, WM_LBUTTONUP, 0, at, SMTO_NORMAL, kHungMs, &result);
        ++presses_;
        text_.clear();  // what the view showed before the press says nothing about its answer
    }

    void report() const {
        std::string out;
        out += "presses=" + std::to_string(presses_) + "\n";
        out += "pressed_loading=" + std::to_string(pressedLoading_) + "\n";
        out += "view=" + classify(text_, cacheNotice_) + "\n";
        out += "text=" + toUtf8(oneLine(text_)) + "\n";
        out += "boxes=" + std::to_string(boxes_) + "\n";
        out += "box_text=" + toUtf8(oneLine(firstBoxText_)) + "\n";
        out += "samples=" + std::to_string(samples_) + "\n";
        out += "slow=" + std::to_string(slow_) + "\n";
        out += "worst_ms=" + std::to_string(worstMs_) + "\n";
        out += std::string("gone=") + (gone_ ? "yes" : "no") + "\n";
        writeStdout(out);
    }

    bool gone() const { return gone_; }
    void countStartUpFetch() { ++presses_; }

private:
    // Counts a box the first time it is seen and answers it; the answer is posted, so
    // the box may still be there at the next tick.
    void answerBox() {
        const HWND box = findDialog(pid_);
        if (!box) return;
        if (box != lastBox_) {
            if (boxes_++ == 0) firstBoxText_ = boxText(box);
            lastBox_ = box;
        }
        const int answer = GetDlgItem(box, IDNO) ? IDNO : IDOK;
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, answer)));
    }

    HWND main_;
    HWND view_;
    DWORD pid_;
    std::wstring text_;
    bool cacheNotice_ = false;
    int boxes_ = 0;
    HWND lastBox_ = nullptr;
    std::wstring firstBoxText_;
    int samples_ = 0;
    int slow_ = 0;
    long worstMs_ = 0;
    int presses_ = 0;
    int pressedLoading_ = 0;
    bool gone_ = false;
    bool started_ = false;
};

struct Options {
    std::string desktop;
    std::optional<std::wstring> tab;
    bool press = false;
    std::chrono::milliseconds pressAfter{3000};
    std::chrono::milliseconds limit{40000};
    std::chrono::milliseconds quiet{1500};
};

std::optional<Options> parse() {
    int argc = 0;
    std::unique_ptr<wchar_t*, decltype(&LocalFree)> argv(CommandLineToArgvW(GetCommandLineW(), &argc), &LocalFree);
    if (!argv) return std::nullopt;
    Options o;
    const auto millis = [](const wchar_t* text) -> std::optional<std::chrono::milliseconds> {
        wchar_t* end = nullptr;
        const long n = std::wcstol(text, &end, 10);
        if (*end != L'\0' || n < 0) return std::nullopt;
        return std::chrono::milliseconds(n);
    };
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view arg = argv.get()[i];
        if (arg == L"--press") {
            o.press = true;
            continue;
        }
        if (i + 1 >= argc) return std::nullopt;
        const wchar_t* value = argv.get()[++i];
        std::optional<std::chrono::milliseconds> ms;
        if (arg == L"--desktop")
            o.desktop = toUtf8(value);
        else if (arg == L"--tab")
            o.tab = value;
        else if (arg == L"--press-after" && (ms = millis(value)))
            o.pressAfter = *ms;
        else if (arg == L"--limit" && (ms = millis(value)))
            o.limit = *ms;
        else if (arg == L"--quiet" && (ms = millis(value)))
            o.quiet = *ms;
        else
            return std::nullopt;
    }
    if (o.desktop.empty()) return std::nullopt;
    return o;
}

}  // namespace

int main() {
    if (startedToKeepDesktop()) return keepDesktop();
    const std::optional<Options> options = parse();
    if (!options) {
        std::fputs("usage: citrelle-faultprobe --desktop NAME [--tab TEXT] [--press] [--press-after MS] "
                   "[--limit MS] [--quiet MS]\n",
                   stderr);
        return 2;
    }

    // The program's desktop and window may take a while to come up under a busy Wine.
    const std::optional<FoundProgram> found = waitForProgram(options->desktop, 60s, kTick, "citrelle-faultprobe");
    if (!found) return 1;
    const HWND main = found->main;
    const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, found->pid);

    Watch watch(main, found->view, found->pid);
    int status = 0;
    if (!options->tab) watch.countStartUpFetch();
    // A press of a page source's tab comes after the start-up quote, so that the two
    // transfers do not meet.
    bool settled = watch.settle(options->tab ? options->limit : options->pressAfter);
    if (options->tab && !watch.gone()) {
        if (const HWND tab = findChildWithText(main, *options->tab)) {
            writeStdout("tab=yes\n");
            watch.press(tab);
            settled = watch.settle(options->press ? options->pressAfter : options->limit);
        } else {
            writeStdout("tab=none\n");
            status = 3;
        }
    }
    if (status == 0 && options->press && !watch.gone()) {
        if (const HWND next = findChildWithText(main, kNextButton)) {
            watch.press(next);
            settled = watch.settle(options->limit);
        } else {
            std::fputs("citrelle-faultprobe: no button \"Дальше >>>\"\n", stderr);
        }
    }
    if (status == 0) watch.watchFor(options->quiet);
    writeStdout(std::string("settled=") + (settled ? "yes" : "no") + "\n");
    watch.report();
    closeAndTime(main, process);
    if (process) CloseHandle(process);
    return status;
}
