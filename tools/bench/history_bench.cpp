// The reading history with 100 000 quotes of the local quote site's sizes: the
// time to open the view (the file read and checked, the entries folded for the
// search, the list's text), the time of each keystroke of a search (the
// filter and the list's text), and the time to record one quote, at two
// history sizes, next to one memmem pass over the file's bytes. Figures, not
// a test: it prints them beside their goals.
//
//   citrelle-history-bench [FOLDER]          (FOLDER: where the history file is made; default: the current one)
//   citrelle-history-bench --make FILE       only writes the history of 100 000 quotes to FILE
//                                            (history-bench.sh gives it to the program)
//
// Built natively and for Windows, so that the Windows build's figures can be
// taken under Wine (tools/bench/history-bench.sh runs both).
#include <string.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_file.h"
#include "history/history_search.h"
#include "history/std_history_files.h"
#ifdef _WIN32
#include "history/win_history_files.h"
#endif
#include "tools/quotesite/quotes.h"

namespace {

using namespace citrelle;
using Clock = std::chrono::steady_clock;

// The files as the program reaches them: through the system's calls on Windows.
#ifdef _WIN32
using Files = WinHistoryFiles;
Files filesOf(const std::filesystem::path& file) { return WinHistoryFiles(file.string()); }
#else
using Files = StdHistoryFiles;
Files filesOf(const std::filesystem::path& file) { return StdHistoryFiles(file); }
#endif

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// `count` quotes, newest first, made of the site's quotes in turn (each with a
// number of its own), line breaks as the view shows them.
std::vector<HistoryEntry> makeHistory(const std::vector<quotesite::Quote>& site, std::size_t count) {
    std::vector<HistoryEntry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const quotesite::Quote& q = site[i % site.size()];
        std::string text;
        for (const char c : q.text) {
            if (c == '\n') text += "\r\n";
            else text += c;
        }
        entries.push_back({std::to_string(100000 + i), std::move(text), 1765807500 - static_cast<std::int64_t>(i),
                           static_cast<std::uint8_t>(i % 3)});
    }
    return entries;
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// One pass of the C library's memmem over the bytes (the Windows C library has
// none: there the standard library's find, a memchr loop, stands for it).
const void* findBytes(const std::string& bytes, const char* needle, std::size_t length) {
#ifdef _WIN32
    const std::size_t at = std::string_view(bytes).find(std::string_view(needle, length));
    return at == std::string_view::npos ? nullptr : bytes.data() + at;
#else
    return memmem(bytes.data(), bytes.size(), needle, length);
#endif
}

// One memmem pass over the bytes for a text that is not there: the least any search costs.
double memmemMs(const std::string& bytes) {
    double best = 1e30;
    const char needle[] = "not in any quote";
    for (int run = 0; run < 5; ++run) {
        const auto t = Clock::now();
        const void* volatile found = findBytes(bytes, needle, sizeof needle - 1);
        (void)found;
        best = std::min(best, msSince(t));
    }
    return best;
}

// The mean time of recording `count` quotes into a history of `size` quotes
// (the first record of a run, which walks the file once, left out).
double recordMs(const std::filesystem::path& file, const std::vector<HistoryEntry>& history, std::size_t size,
                std::size_t count) {
    std::vector<HistoryEntry> start(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(size));
    writeFile(file, HistoryFile::bytesOf(start));
    Files files = filesOf(file);
    HistoryRecorder recorder(files, history.size());
    recorder.record({"1", "the first record walks the file", 0, 1});
    const auto t = Clock::now();
    for (std::size_t i = 0; i < count; ++i) recorder.record({std::to_string(i), history[i].text, 0, 1});
    return msSince(t) / static_cast<double>(count);
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t kQuotes = 100000;
    const auto site = quotesite::loadQuotes(CITRELLE_QUOTESITE_DATA);
    const std::vector<HistoryEntry> history = makeHistory(site, kQuotes);
    const std::string bytes = HistoryFile::bytesOf(history);
    if (argc == 3 && std::string(argv[1]) == "--make") {
        writeFile(argv[2], bytes);
        return 0;
    }
    const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
    const std::filesystem::path file = folder / "citrelle-history-bench.bin";
    writeFile(file, bytes);
    std::printf("History of %zu quotes (the local site's %zu quotes in turn), file %.1f MB\n", kQuotes, site.size(),
                static_cast<double>(bytes.size()) / 1e6);
    const double pass = memmemMs(bytes);
    std::printf("  one memmem pass over the file's bytes: %.2f ms\n", pass);

    // Opening the view: the file read and checked, the entries, the whole list's text.
    struct Phases {
        double read = 0, entries = 0, search = 0, list = 0;  // the parts, in ms
        double total() const { return read + entries + search + list; }
    } open{1e30, 0, 0, 0};
    std::size_t listed = 0;
    for (int run = 0; run < 3; ++run) {
        Phases p;
        auto t = Clock::now();
        Files files = filesOf(file);
        HistoryFiles::Whole whole = files.whole();
        p.read = msSince(t);
        t = Clock::now();
        HistoryFile::Newest newest = HistoryFile::newest(whole.bytes, kQuotes);
        p.entries = msSince(t);
        t = Clock::now();
        const HistorySearch search({std::move(whole.owner), std::move(newest.bodies)});
        p.search = msSince(t);
        t = Clock::now();
        const std::string list = search.listText(search.matches(""));
        p.list = msSince(t);
        listed = search.entries().size();
        if (p.total() < open.total()) open = p;
    }
    std::printf("  opening the view (%zu entries): %.1f ms (goal: at most 150 ms): file read %.1f, records checked "
                "and superseded ones left out %.1f, entries and their list made %.1f, list text %.1f\n",
                listed, open.total(), open.read, open.entries, open.search, open.list);

    // Each keystroke of a search typed letter by letter, Cyrillic in any case.
    Files files = filesOf(file);
    HistoryRecorder recorder(files, kQuotes);
    const HistorySearch search(recorder.listing());
    const std::string typed = "ВОВОЧКА";
    double worst = 0, total = 0;
    for (std::size_t n = 1; n <= typed.size(); ++n) {
        const auto t = Clock::now();
        const auto positions = search.matches(typed.substr(0, n));
        const std::string list = search.listText(positions);
        const double ms = msSince(t);
        worst = std::max(worst, ms);
        total += ms;
        (void)list;
    }
    std::printf("  a keystroke of a search (%zu typed): mean %.2f ms, slowest %.2f ms, %.1fx one memmem pass "
                "(goal: at most 50 ms, at most 10x)\n",
                typed.size(), total / static_cast<double>(typed.size()), worst, worst / pass);

    // Recording: one record appended, whatever the history's size.
    const double small = recordMs(file, history, 1000, 2000);
    const double large = recordMs(file, history, kQuotes, 2000);
    std::printf("  recording one quote: %.3f ms with 1 000 quotes, %.3f ms with 100 000 (ratio %.2f; goal: "
                "no growth), %.4fx one memmem pass\n",
                small, large, large / small, large / pass);
    std::filesystem::remove(file);
    return 0;
}
