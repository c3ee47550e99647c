// citrelle-durabilityprobe: drives the running Citrelle through the moments where a
// close, a kill or a hostile favourites file could cost the user data, and prints what
// it measured, one "key=value" line each (UTF-8).
//   citrelle-durabilityprobe --desktop NAME MODE [flags]
// Modes:
//   close    waits for the view to settle (--settle), clicks a tab (--tab TEXT), posts a
//            click on a button (--post TEXT), exports through the save dialog (--save-as
//            PATH), waits for a message box (--wait-box), then closes the program after
//            --after MS and times its exit.
//   kill     with the favourites shown, adds, deletes, clears (pressing the box's Yes)
//            and sorts in a random order (--seed N) while another thread terminates the
//            program at a random moment within --within MS; then compares the favourites
//            file (--file PATH) with its content before the command in progress and the
//            one the command makes, byte for byte. With --history PATH it steps to the
//            next quote before every second command, so that the program records its reading
//            history while it is killed, and checks that the history file reads back
//            with every record it held complete before the kill (history, history_records).
//   hostile  shows the favourites, reads the list's count, adds the quote on display
//            and checks that every line the list could show of the file as it was
//            (--original PATH) is still in the file (--file PATH); samples the window's
//            answer to a message every 50 ms throughout, and times the first showing
//            of the favourites (show_ms). With --history PATH, reads the history file the
//            program left (history: its records, "none", or "damaged").
//   history-file  writes a hostile history file (--file PATH) of the kind --kind
//            (torn, nul, large) and ends; no program is looked for.
// Printed in every mode: start_ms (the wait for the program's window), exit_ms (-1: no
// exit within 10 s), exit_code, and the mode's own keys.
// Exit status: 0 measured; 1 no desktop, window or settled view; 2 usage.
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/kinds/stream2hex.h"
#include "core/text_rules.h"
#include "favourites/favourite_lines.h"
#include "history/history_file.h"
#include "tools/winprobe/program_window.h"

namespace {

using namespace citrelle::probe;
using namespace std::chrono_literals;
using citrelle::FavouriteLines;
using citrelle::HistoryFile;
using Clock = std::chrono::steady_clock;

constexpr std::wstring_view kFavouritesTab = L"Избранное";
constexpr std::wstring_view kAddButton = L"Добавить цитату в избранное";
constexpr std::wstring_view kNextButton = L"Дальше >>>";
constexpr std::wstring_view kDeleteButton = L"Удалить";
constexpr std::wstring_view kClearButton = L"Очистить";
constexpr std::wstring_view kSortButton = L"Сортировать";
constexpr std::wstring_view kSaveAllButton = L"Сохранить всё";

long millisSince(Clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

void print(const std::string& key, const std::string& value) { writeStdout(key + "=" + value + "\n"); }

std::string toCp1251(std::wstring_view text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(1251, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(1251, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// The file's bytes; nothing when it cannot be read (missing, or a folder).
std::optional<std::string> readFile(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    char buffer[1 << 16];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr) != 0) && got > 0) bytes.append(buffer, got);
    CloseHandle(file);
    if (!ok) return std::nullopt;
    return bytes;
}

// The running program and its windows, as found on its desktop.
struct Program {
    HWND main = nullptr;
    HWND view = nullptr;
    DWORD pid = 0;
    HANDLE process = nullptr;

    std::wstring viewText() const { return controlText(view, kHungMs).value_or(L""); }

    // Waits until the view shows something other than a loading text. The view is
    // looked for again each time: while the window is being built, the first edit
    // control found may be another one.
    bool settle(std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        for (;;) {
            view = findQuoteView(main);
            const std::wstring text = viewText();
            if (!text.empty() && !isLoadingText(text)) return true;
            if (Clock::now() >= deadline || !IsWindow(main)) return false;
            std::this_thread::sleep_for(50ms);
        }
    }

    // Waits until the window has handled everything sent or posted to it so far.
    void sync() const {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, kHungMs, &result);
    }

    // A click the way the mouse gives it. Sent: the click's whole chain has run when
    // it returns (and it does not return while a box it opened is up); posted: at once.
    static void click(HWND button, bool send) {
        RECT r{};
        GetClientRect(button, &r);
        const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
        if (send) {
            DWORD_PTR result = 0;
            SendMessageTimeoutW(button, WM_LBUTTONDOWN, MK_LBUTTON, at, SMTO_NORMAL, kHungMs, &result);
            SendMessageTimeoutW(button, WM_LBUTTONUP, 0, at, SMTO_NORMAL, kHungMs, &result);
        } else {
            PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageW(button, WM_LBUTTONUP, 0, at);
        }
    }

    HWND button(std::wstring_view text) const { return findChildWithText(main, text); }

    // The program's dialog window (a message box, the save dialog), or null.
    HWND dialog() const { return findDialog(pid); }

    HWND waitDialog(std::chrono::milliseconds limit) const {
        const auto deadline = Clock::now() + limit;
        for (;;) {
            if (const HWND box = dialog()) return box;
            if (Clock::now() >= deadline) return nullptr;
            std::this_thread::sleep_for(20ms);
        }
    }

    // Presses the dialog's button `id`: the command it gives, posted. Not BM_CLICK,
    // whose press needs the mouse capture, which a busy desktop may take away.
    static bool press(HWND dialog, int id) {
        const HWND button = GetDlgItem(dialog, id);
        return button && PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    }

    // Presses the box's Yes, or its OK when it has none.
    static void accept(HWND box) {
        if (!press(box, IDYES)) press(box, IDOK);
    }

    // The quote number on display: the navigation bar's first label, digits or "----".
    std::string number() const {
        struct Search {
            std::wstring found;
        } search;
        EnumChildWindows(
            main,
            [](HWND hwnd, LPARAM param) WINAPI -> BOOL {
                wchar_t text[32] = {};
                GetWindowTextW(hwnd, text, static_cast<int>(std::size(text)));
                const std::wstring_view t = text;
                const bool digits =
                    !t.empty() && std::all_of(t.begin(), t.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
                if (!digits && t != L"----") return TRUE;
                reinterpret_cast<Search*>(param)->found = t;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return toUtf8(search.found);
    }

    // The favourites line an add of the quote on display makes: the text as the view
    // gives it to the program, each line ending in CR LF.
    std::string entryOnDisplay() const {
        return number() + ">" + citrelle::THIStream2Hex::toHex(citrelle::memoText(toCp1251(viewText())));
    }

    void closeAndTime() const { citrelle::probe::closeAndTime(main, process); }
};

// Times the window's answer to a message every 50 ms until stopped.
class AnswerSampler {
public:
    explicit AnswerSampler(HWND main)
        : thread_([this, main] {
              while (!stop_) {
                  std::this_thread::sleep_for(50ms);
                  if (!IsWindow(main)) break;
                  const auto start = Clock::now();
                  DWORD_PTR result = 0;
                  const bool answered = SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, kHungMs, &result) != 0;
                  const long ms = answered ? millisSince(start) : static_cast<long>(kHungMs);
                  ++samples_;
                  if (ms > kAnswerLimitMs) ++slow_;
                  worst_ = std::max<long>(worst_, ms);
              }
          }) {}
    ~AnswerSampler() { stop(); }

    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    void report() {
        stop();
        print("samples", std::to_string(samples_));
        print("slow", std::to_string(slow_));
        print("worst_ms", std::to_string(worst_));
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> samples_{0}, slow_{0};
    std::atomic<long> worst_{0};
    std::thread thread_;
};

struct Options {
    std::string desktop;
    std::wstring mode;
    std::optional<std::wstring> tab, post, saveAs, file, original, history, kind;
    bool settle = false;
    bool waitBox = false;
    long after = 0;
    long within = 2000;
    unsigned seed = 1;
};

std::optional<Options> parse() {
    int argc = 0;
    std::unique_ptr<wchar_t*, decltype(&LocalFree)> argv(CommandLineToArgvW(GetCommandLineW(), &argc), &LocalFree);
    if (!argv || argc < 2) return std::nullopt;
    Options o;
    const auto number = [](const wchar_t* text) -> std::optional<long> {
        wchar_t* end = nullptr;
        const long n = std::wcstol(text, &end, 10);
        if (*end != L'\0' || n < 0) return std::nullopt;
        return n;
    };
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view arg = argv.get()[i];
        if (!arg.starts_with(L"--") && o.mode.empty()) {
            o.mode = arg;
            continue;
        }
        if (arg == L"--settle") {
            o.settle = true;
            continue;
        }
        if (arg == L"--wait-box") {
            o.waitBox = true;
            continue;
        }
        if (i + 1 >= argc) return std::nullopt;
        const wchar_t* value = argv.get()[++i];
        std::optional<long> n;
        if (arg == L"--desktop") o.desktop = toUtf8(value);
        else if (arg == L"--tab") o.tab = value;
        else if (arg == L"--post") o.post = value;
        else if (arg == L"--save-as") o.saveAs = value;
        else if (arg == L"--file") o.file = value;
        else if (arg == L"--original") o.original = value;
        else if (arg == L"--history") o.history = value;
        else if (arg == L"--kind") o.kind = value;
        else if (arg == L"--after" && (n = number(value))) o.after = *n;
        else if (arg == L"--within" && (n = number(value))) o.within = *n;
        else if (arg == L"--seed" && (n = number(value))) o.seed = static_cast<unsigned>(*n);
        else return std::nullopt;
    }
    if (o.mode == L"history-file") return o.file && o.kind ? std::optional(o) : std::nullopt;
    const bool known = o.mode == L"close" || ((o.mode == L"kill" || o.mode == L"hostile") && o.file);
    if (o.desktop.empty() || !known || (o.mode == L"hostile" && !o.original)) return std::nullopt;
    return o;
}

// Exports every favourite through the save dialog: names the file, presses Save, and
// Yes when the dialog asks whether to replace the file already there.
bool exportTo(const Program& program, const std::wstring& path) {
    Program::click(program.button(kSaveAllButton), false);
    const HWND dialog = program.waitDialog(10s);
    if (!dialog) return false;
    // The file name box: a combo box in the newer dialog, an edit in the older one.
    HWND name = GetDlgItem(dialog, 0x47c);
    if (!name) name = GetDlgItem(dialog, 0x480);
    if (!name) return false;
    DWORD_PTR result = 0;
    SendMessageTimeoutW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()), SMTO_NORMAL, kHungMs, &result);
    Program::press(dialog, IDOK);
    // The dialog closes, or asks whether to replace the file; on a busy machine either
    // can take seconds.
    const auto deadline = Clock::now() + 10s;
    while (Clock::now() < deadline) {
        const HWND box = program.dialog();
        if (!box) return true;
        if (box != dialog) {
            Program::accept(box);
            return true;
        }
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

int closeMode(Program& program, const Options& o) {
    if (o.settle && !program.settle(60s)) return 1;
    if (o.tab) Program::click(program.button(*o.tab), true);
    if (o.post) Program::click(program.button(*o.post), false);
    if (o.saveAs && !exportTo(program, *o.saveAs)) print("exported", "no dialog");
    if (o.waitBox) print("box", program.waitDialog(60s) ? "yes" : "no");
    std::this_thread::sleep_for(std::chrono::milliseconds(o.after));
    program.closeAndTime();
    return 0;
}

// The favourites commands the kill run gives, and the file each one leaves.
class FavouritesModel {
public:
    enum class Command { add, remove, clear, sort };

    static const char* name(Command c) {
        switch (c) {
        case Command::add: return "add";
        case Command::remove: return "delete";
        case Command::clear: return "clear";
        case Command::sort: return "sort";
        }
        return "?";
    }

    // The file after the command on `before`; nothing when the program would save nothing.
    // A delete removes store line `line` (the list's entry as of its last refresh).
    static std::optional<std::string> after(Command c, const std::string& before, const std::string& entry,
                                            std::optional<std::size_t> line) {
        FavouriteLines lines(FavouriteLines::splitLines(before));
        switch (c) {
        case Command::add: {
            int duplicates = 0;
            if (lines.check(entry, duplicates) != citrelle::AddCheck::Accepted) return std::nullopt;
            lines.append(entry);
            break;
        }
        case Command::remove:
            if (line) lines.removeLine(*line);
            break;
        case Command::clear: lines.clear(); break;
        case Command::sort: lines.sort(); break;
        }
        return lines.bytes();
    }
};

// The history file as reading finds it: its complete records, or why it is damaged.
struct HistoryRead {
    bool exists = false;
    std::size_t records = 0;
    std::string fault;
};
HistoryRead readHistory(const std::wstring& path) {
    const std::optional<std::string> bytes = readFile(path);
    if (!bytes) return {};
    const HistoryFile::Scan s = HistoryFile::scan(*bytes);
    return {true, s.records, s.fault};
}

// A hostile history file of the kind named: a torn last record after 50 whole ones,
// NUL bytes between whole records, or 100 MB of whole records.
int writeHistoryFile(const Options& o) {
    const auto record = [](int i, std::size_t size) {
        std::string text = "Запись " + std::to_string(i) + "\r\n";
        while (text.size() < size) text += "Текст цитаты. ";
        return *HistoryFile::record({std::to_string(400000 + i), text, 1765807500 + i, 1});
    };
    std::string bytes(HistoryFile::kHeader);
    if (*o.kind == L"torn") {
        for (int i = 0; i < 50; ++i) bytes += record(i, 300);
        const std::string last = record(50, 300);
        bytes += last.substr(0, last.size() / 2);
    } else if (*o.kind == L"nul") {
        for (int i = 0; i < 10; ++i) bytes += record(i, 300);
        bytes += std::string(4096, '\0');
        for (int i = 10; i < 20; ++i) bytes += record(i, 300);
    } else if (*o.kind == L"large") {
        const std::string one = record(0, 200 * 1024);
        while (bytes.size() < 100u * 1024 * 1024) bytes += one;
    } else {
        return 2;
    }
    const HANDLE f = CreateFileW(o.file->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
    if (f == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    const bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(f);
    return ok ? 0 : 1;
}

// What the killer saw: the command in progress and the file before and after it.
struct InFlight {
    std::mutex mutex;
    std::string command = "none";
    std::string before, after;
    bool running = false;
};

int killMode(Program& program, const Options& o) {
    using Command = FavouritesModel::Command;
    if (!program.settle(60s)) return 1;
    Program::click(program.button(kFavouritesTab), true);
    const HWND list = findChildOfClass(program.main, L"ListBox");
    const std::wstring& file = *o.file;

    std::mt19937 random(o.seed);
    InFlight flight;
    flight.before = flight.after = readFile(file).value_or("");
    std::atomic<bool> killed{false};
    const long killAt = std::uniform_int_distribution<long>(0, o.within)(random);
    std::string killedCommand;
    bool killedRunning = false;
    std::string old, made;
    std::thread killer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(killAt));
        const std::lock_guard lock(flight.mutex);
        TerminateProcess(program.process, 9);
        WaitForSingleObject(program.process, 5000);
        killedCommand = flight.command;
        killedRunning = flight.running;
        old = flight.before;
        made = flight.after;
        killed = true;
    });

    // What the list shows: an add refreshes it before it appends, every other command after it saves.
    const auto entriesOf = [](const std::string& bytes) {
        return FavouriteLines(FavouriteLines::splitLines(bytes)).entries();
    };
    std::vector<citrelle::FavouriteEntry> listed = entriesOf(flight.before);
    int commands = 0;
    std::string mismatch;
    // The history's complete records seen before the kill: each must still be there after it.
    std::atomic<std::size_t> historySeen{0};
    while (!killed) {
        if (o.history && commands % 2 == 0) {
            // A new quote, recorded while the commands below save the favourites; before
            // every second command only, so that most of the time a command runs.
            Program::click(program.button(kNextButton), true);
            program.settle(20s);
            historySeen = std::max(historySeen.load(), readHistory(*o.history).records);
        }
        const std::string before = readFile(file).value_or("");
        // A clear now and then: after it the saves are small.
        const unsigned pick = random() % 19;
        const Command c =
            pick == 18 ? Command::clear : std::array{Command::add, Command::remove, Command::sort}[pick % 3];
        std::string entry;
        int position = -1;
        if (c == Command::add) {
            entry = program.entryOnDisplay();
            if (!FavouritesModel::after(c, before, entry, std::nullopt)) {
                // Already there (or no quote): the next quote is a new one, mostly.
                Program::click(program.button(kNextButton), true);
                program.settle(20s);
                continue;
            }
        }
        std::optional<std::size_t> line;
        if (c == Command::remove && !listed.empty()) {
            position = static_cast<int>(random() % listed.size());
            line = listed[static_cast<std::size_t>(position)].line;
        }
        const std::string after = FavouritesModel::after(c, before, entry, line).value_or(before);
        {
            const std::lock_guard lock(flight.mutex);
            if (killed) break;
            flight.command = FavouritesModel::name(c);
            flight.before = before;
            flight.after = after;
            flight.running = true;
        }
        switch (c) {
        case Command::add: Program::click(program.button(kAddButton), true); break;
        case Command::remove: {
            DWORD_PTR result = 0;
            SendMessageTimeoutW(list, LB_SETCURSEL, static_cast<WPARAM>(position), 0, SMTO_NORMAL, kHungMs, &result);
            Program::click(program.button(kDeleteButton), true);
            break;
        }
        case Command::clear:
            Program::click(program.button(kClearButton), false);
            if (const HWND box = program.waitDialog(5s)) {
                Program::accept(box);
                // The window answers while the box is up: the clear is done once the box is gone.
                for (const auto end = Clock::now() + 5s; IsWindow(box) && Clock::now() < end;)
                    std::this_thread::sleep_for(5ms);
            }
            program.sync();
            break;
        case Command::sort: Program::click(program.button(kSortButton), true); break;
        }
        {
            const std::lock_guard lock(flight.mutex);
            if (killed) break;
            flight.running = false;
            flight.before = after;
        }
        ++commands;
        listed = entriesOf(c == Command::add ? before : after);
        // A command that ended must have left exactly the file foreseen: else the
        // comparison after the kill would prove nothing.
        if (const std::string now = readFile(file).value_or(""); now != after && mismatch.empty())
            mismatch = std::string(FavouritesModel::name(c)) + " (" + std::to_string(before.size()) + " -> " +
                       std::to_string(now.size()) + " bytes, foreseen " + std::to_string(after.size()) + ", at " +
                       std::to_string(position) + ")";
    }
    killer.join();

    const std::string now = readFile(file).value_or("");
    const std::optional<std::string> part = readFile(file + L".part");
    print("kill_ms", std::to_string(killAt));
    print("commands", std::to_string(commands));
    print("command", killedCommand + (killedRunning ? "" : " (done)"));
    print("part_left", part ? std::to_string(part->size()) : "no");
    print("file", now == old ? "old" : now == made ? "new" : "cut");
    print("sizes", std::to_string(now.size()) + " " + std::to_string(old.size()) + " " + std::to_string(made.size()));
    print("model", mismatch.empty() ? "ok" : "differs after " + mismatch);
    if (o.history) {
        const HistoryRead h = readHistory(*o.history);
        print("history_records", std::to_string(h.records) + " of " + std::to_string(historySeen.load()) + " seen");
        print("history", !h.fault.empty()                 ? "damaged (" + h.fault + ")"
                         : h.records < historySeen.load() ? "records lost"
                                                          : "ok");
    }
    return 0;
}

int hostileMode(Program& program, const Options& o) {
    if (!program.settle(60s)) return 1;
    AnswerSampler sampler(program.main);
    // The first showing of the favourites: the click's whole chain, list fill included.
    const auto showStart = Clock::now();
    Program::click(program.button(kFavouritesTab), true);
    print("show_ms", std::to_string(millisSince(showStart)));
    const HWND list = findChildOfClass(program.main, L"ListBox");
    DWORD_PTR count = 0;
    if (!list || !SendMessageTimeoutW(list, LB_GETCOUNT, 0, 0, SMTO_NORMAL, kHungMs, &count)) count = ~DWORD_PTR{0};
    const std::string original = readFile(*o.original).value_or("");
    const auto listable = FavouriteLines(FavouriteLines::splitLines(original)).entries();
    print("listed", std::to_string(static_cast<long long>(count)));
    print("listable", std::to_string(listable.size()));

    // An add; any box it brings (the file cannot be written, the quote is there already) is answered.
    const std::string entry = program.entryOnDisplay();
    Program::click(program.button(kAddButton), false);
    std::string boxes;
    for (const auto end = Clock::now() + 1500ms; Clock::now() < end;) {
        if (const HWND box = program.dialog()) {
            wchar_t caption[128] = {};
            GetWindowTextW(box, caption, static_cast<int>(std::size(caption)));
            boxes += (boxes.empty() ? "" : ", ") + toUtf8(caption);
            Program::accept(box);
            std::this_thread::sleep_for(100ms);
        }
        std::this_thread::sleep_for(20ms);
    }
    program.sync();
    const std::optional<std::string> now = readFile(*o.file);
    std::vector<std::string> kept = now ? FavouriteLines::splitLines(*now) : std::vector<std::string>{};
    const auto lines = FavouriteLines::splitLines(original);
    long lost = 0;
    for (const auto& e : listable) {
        const auto at = std::find(kept.begin(), kept.end(), lines[e.line]);
        if (at == kept.end()) ++lost;
        else kept.erase(at);
    }
    print("file", now ? std::to_string(now->size()) + " bytes" : "unreadable");
    print("lost", std::to_string(lost));
    print("added", std::find(kept.begin(), kept.end(), entry) != kept.end() ? "yes" : "no");
    print("boxes", boxes.empty() ? "none" : boxes);
    sampler.report();
    program.closeAndTime();
    if (o.history) {
        const HistoryRead h = readHistory(*o.history);
        print("history", !h.exists          ? "none"
                         : !h.fault.empty() ? "damaged (" + h.fault + ")"
                                            : std::to_string(h.records) + " records");
    }
    return 0;
}

}  // namespace

int main() {
    if (startedToKeepDesktop()) return keepDesktop();
    const std::optional<Options> options = parse();
    if (options && options->mode == L"history-file") return writeHistoryFile(*options);
    if (!options) {
        std::fputs("usage: citrelle-durabilityprobe --desktop NAME close|kill|hostile [--settle] [--tab TEXT] "
                   "[--post TEXT] [--save-as PATH] [--wait-box] [--after MS] [--file PATH] [--original PATH] "
                   "[--seed N] [--within MS] [--history PATH]\n"
                   "       citrelle-durabilityprobe history-file --kind torn|nul|large --file PATH\n",
                   stderr);
        return 2;
    }
    const std::optional<FoundProgram> found =
        waitForProgram(options->desktop, 60s, 50ms, "citrelle-durabilityprobe");
    if (!found) return 1;
    print("start_ms", std::to_string(found->startMs));
    Program program{found->main, found->view, found->pid};
    program.process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                  program.pid);
    int status = 1;
    if (options->mode == L"close") status = closeMode(program, *options);
    else if (options->mode == L"kill") status = killMode(program, *options);
    else status = hostileMode(program, *options);
    if (status != 0) std::fputs("citrelle-durabilityprobe: the view did not settle\n", stderr);
    CloseHandle(program.process);
    return status;
}
