// The HTTP transfer, the GUI bridge under it and the connectivity check,
// against the local quote site.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <wincrypt.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/codepage.h"
#include "core/element.h"
#include "core/win/gui_bridge.h"
#include "core/win/http_get.h"
#include "core/win/message_window.h"
#include "core/win/net.h"
#include "core/win/transfer_line.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/win/quote_site.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {

using test::pumpFor;
using test::pumpUntil;
using test::QuoteSite;
using Clock = std::chrono::steady_clock;

// The longest wait for a transfer's done report or a connectivity answer. pumpUntil() returns as
// soon as its condition holds, so a large value costs time only in a failing test.
constexpr int kReportTimeoutMs = 60000;
constexpr auto kPromptly = std::chrono::seconds(10);  // a sanity bound only; ctest's timeout guards hangs

using EngineOn = test::EngineTest;

// ---- the bridge

class Bridge : public EngineOn {};

TEST_F(Bridge, RunsTheTaskOnTheGuiThreadWhileTheWorkerWaits) {
    GuiBridge bridge;
    const DWORD gui = GetCurrentThreadId();
    // 0 stands for "has not run": it is no thread's id, so the check before pumping and the
    // comparison with `gui` can share this one variable.
    std::atomic<DWORD> ranOn{0};
    std::atomic<bool> returned{false};
    // A plain bool is enough: the worker writes it before it ends, and the test reads it after
    // join().
    bool result = false;
    std::thread worker([&] {
        result = bridge.runOnGui([&] { ranOn = GetCurrentThreadId(); });
        returned = true;
    });
    // Nothing runs, and the worker stays blocked, until the GUI thread pumps.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(returned);
    EXPECT_EQ(ranOn, 0u);
    EXPECT_TRUE(pumpUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(ranOn, gui);
}

TEST_F(Bridge, ShutdownReleasesAWaitingWorkerAndRefusesLaterCalls) {
    GuiBridge bridge;
    std::atomic<bool> ran{false};
    // -1 means that runOnGui() has not returned yet; the worker turns its answer into 0 (refused)
    // or 1 (ran).
    std::atomic<int> result{-1};
    std::thread worker([&] { result = bridge.runOnGui([&] { ran = true; }) ? 1 : 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Called on the GUI thread while the worker is blocked and nothing has been pumped. join()
    // below would hang if shutdown() did not release the worker. The pumping after it shows that a
    // request still queued from before no longer runs its task.
    bridge.shutdown();
    worker.join();
    EXPECT_EQ(result, 0);
    pumpFor(100);
    EXPECT_FALSE(ran);

    std::thread late([&] { result = bridge.runOnGui([&] { ran = true; }) ? 1 : 0; });
    // Joined without pumping: after shutdown() the call has to return by itself, not wait for a
    // GUI thread that is stuck in this join.
    late.join();
    EXPECT_EQ(result, 0);
    pumpFor(100);
    EXPECT_FALSE(ran);
}

TEST_F(Bridge, ATaskMayDestroyTheBridgeThatRunsIt) {
    auto bridge = std::make_unique<GuiBridge>();
    std::atomic<int> result{-1};
    std::atomic<bool> ran{false};
    // The worker gets the raw pointer by value, because the task resets `bridge` on the GUI thread
    // while the worker is still inside the call made through it.
    std::thread worker([&, b = bridge.get()] {
        result = b->runOnGui([&] {
            bridge.reset();
            ran = true;
        }) ? 1 : 0;
    });
    // The worker is released by the destruction, before the task has finished.
    EXPECT_TRUE(pumpUntil([&] { return result.load() != -1; }));
    worker.join();
    // pumpUntil() asks its condition between messages, not during one. The worker may set `result`
    // while the task is still running, but the dispatch that runs the task has returned by the
    // time the wait ends, so `ran` is settled here.
    EXPECT_TRUE(ran);
    // The task did run, yet the answer is 0: the worker was let go by the bridge's destruction,
    // not by the end of its task.
    EXPECT_EQ(result, 0);
}

// ---- the transfer line

TEST(TransferLineTest, QueuedJobsTakeTurnsOnOneWorkerAndAJobTheUserAskedForPassesAStalledOne) {
    struct Seen {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;  // the stalled job may end
        std::vector<std::string> order;
        std::vector<std::thread::id> threads;

        // Job name and thread id go in under one lock, so the same index in `order` and `threads`
        // belongs to the same job. The tests of thread identity at the end rely on this.
        void record(const char* job) {
            std::lock_guard lock(mutex);
            order.push_back(job);
            threads.push_back(std::this_thread::get_id());
            changed.notify_all();
        }
        // Returns false if fewer than `count` jobs have started within kPromptly. It counts
        // starts, not ends, since a job records itself first and may block afterwards.
        bool waitFor(std::size_t count) {
            std::unique_lock lock(mutex);
            return changed.wait_for(lock, kPromptly, [&] { return order.size() >= count; });
        }
    };
    // The jobs hold this state by shared_ptr because they run on other threads. A failed ASSERT
    // leaves the test at once, and a job still blocked on `changed` must not be left with a
    // destroyed mutex.
    auto seen = std::make_shared<Seen>();
    auto line = TransferLine::make();
    ASSERT_TRUE(line->submit(
        [seen] {
            seen->record("stalled");
            std::unique_lock lock(seen->mutex);
            seen->changed.wait(lock, [&] { return seen->open; });
        },
        TransferLine::Turn::Queued));
    // The stalled job must occupy its worker before the others are submitted; otherwise the order
    // recorded below would depend on which thread got going first.
    ASSERT_TRUE(seen->waitFor(1));
    ASSERT_TRUE(line->submit([seen] { seen->record("queued"); }, TransferLine::Turn::Queued));
    ASSERT_TRUE(line->submit([seen] { seen->record("asked"); }, TransferLine::Turn::Now));
    ASSERT_TRUE(seen->waitFor(2));
    // Gives the queued job time to start wrongly. Without this pause the check below could pass
    // merely because that job had not been scheduled yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    {
        std::lock_guard lock(seen->mutex);
        EXPECT_EQ(seen->order, (std::vector<std::string>{"stalled", "asked"}));
        // Set under the mutex the stalled job waits with, so the change cannot fall between its
        // test of `open` and its going to sleep, where the notification would be lost.
        seen->open = true;
    }
    seen->changed.notify_all();
    ASSERT_TRUE(seen->waitFor(3));
    std::lock_guard lock(seen->mutex);
    EXPECT_EQ(seen->order.back(), "queued");
    // Index 0 is the stalled job, 1 the asked one, 2 the queued one. The asked job needs a thread
    // of its own to pass the stalled one, while the queued job reuses the thread that the stalled
    // one has freed.
    EXPECT_NE(seen->threads[1], seen->threads[0]);
    EXPECT_EQ(seen->threads[2], seen->threads[0]);
}

// ---- the transfer

// One report of a transfer, as the chain saw it on the GUI thread.
struct Event {
    // The values double as input numbers of Reports: watch() links each output to the input of its
    // kind, and work() casts the port back. A new kind needs its link in watch() as well.
    enum Kind { Content, Progress, Done, Failed } kind = Content;
    DataType type = DataType::Null;
    std::int32_t integer = 0;
    // Taken before the bytes are read, as reading moves it. The chain should get the stream
    // rewound, so a receiver can read it from the start.
    std::size_t streamPosition = 0;
    // The content stream's bytes; in file mode, at content and failed, the page file's bytes.
    std::string bytes;
    bool partialFileLeft = false;  // file mode, at content and failed: "<FileName>.part" exists
    // What the element's `busy` output said inside the report; -1 when Reports had no element to
    // ask.
    std::int32_t busy = -1;
    DWORD thread = 0;
};

// The page file of file mode, under a Cyrillic name in a folder of its own.
class PageFile {
public:
    // The name as the element takes it, in Windows-1251.
    std::string name() const { return folder_.name1251(kLeaf); }
    // The temporary stream is closed at the end of the statement, so the file is complete when
    // write() returns. Opening it this way also cuts off older contents, and binary mode keeps
    // line breaks as they are.
    void write(const std::string& bytes) const { std::ofstream(path(), std::ios::binary) << bytes; }
    // A file that cannot be opened reads as an empty string, so a test that expects a kept page
    // compares it with non-empty contents.
    std::string read() const {
        std::ifstream in(path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool partialFileLeft() const { return std::filesystem::exists(folder_.pathOf(std::string(kLeaf) + ".part")); }

private:
    static constexpr const char* kLeaf = "цитата.htm";
    std::filesystem::path path() const { return folder_.pathOf(kLeaf); }
    test::TempFolder folder_;
};

// Records the reports of one transfer element. `onReport` runs inside the
// report's chain, after the record is taken.
class Reports : public Element {
public:
    std::vector<Event> events;
    std::function<void(const Event&)> onReport;
    // Asked for `busy` in every report while it is set. A test that destroys the element early
    // must set this to null first, or a report arriving later would call into a dead object.
    THIHTTP_Get* http = nullptr;
    // Null in memory mode. When set, work() looks at the disk from inside the content and failed
    // reports, which shows whether the file was settled before the chain was told.
    const PageFile* file = nullptr;  // file mode's target

    void watch(THIHTTP_Get& h) {
        http = &h;
        link(h.content, *this, Event::Content);
        link(h.progress, *this, Event::Progress);
        link(h.failed, *this, Event::Failed);
        link(h.done, *this, Event::Done);
    }
    // File mode, into `f`.
    void watch(THIHTTP_Get& h, const PageFile& f) {
        // The page file needs the same four links as memory mode; what switches the element to
        // file mode is its FileName.
        watch(h);
        file = &f;
        h.FileName = f.name();
    }

    void work(std::uint16_t port, TData& d) override {
        Event e;
        e.kind = static_cast<Event::Kind>(port);
        e.type = d.type;
        e.integer = d.integer;
        e.thread = GetCurrentThreadId();
        if (http) {
            TData busy;
            http->get(THIHTTP_Get::Get::busy, busy);
            e.busy = busy.integer;
        }
        if (e.kind == Event::Content && d.type == DataType::Stream && d.stream) {
            e.streamPosition = d.stream->position();
            // Sized for the whole stream first, then cut to the count read() returns, so a short
            // read shows as a size that differs from the last progress instead of as trailing zero
            // bytes.
            e.bytes.resize(d.stream->size());
            e.bytes.resize(d.stream->read(e.bytes.data(), e.bytes.size()));
        } else if ((e.kind == Event::Content || e.kind == Event::Failed) && file) {
            e.bytes = file->read();
            e.partialFileLeft = file->partialFileLeft();
        }
        // Recorded before onReport runs, so `busy` and the file state are those at the report even
        // if onReport stops, restarts or destroys the element. onReport gets a reference into
        // `events`: do not use it after another report has been added.
        events.push_back(e);
        if (onReport) onReport(events.back());
    }

    std::size_t count(Event::Kind kind) const {
        std::size_t n = 0;
        for (const auto& e : events) n += e.kind == kind;
        return n;
    }
    std::size_t doneCount() const { return count(Event::Done); }
    // Searches from the end, since the counts are running totals. -1 means no progress at all,
    // which differs from the 0 that an empty body reports.
    std::int32_t lastProgress() const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->kind == Event::Progress) return it->integer;
        return -1;
    }
    // The report before done: content or failed.
    const Event& answer() const { return events.at(events.size() - 2); }
};

class Transfer : public EngineOn {
protected:
    // One site serves the whole suite, so its address stays the same from test to test. What a
    // test changes on it are the faults, and SetUp() clears those before the next one.
    static void SetUpTestSuite() {
        site_ = std::make_unique<QuoteSite>();
        base_ = site_->start();
    }
    static void TearDownTestSuite() { site_.reset(); }
    void SetUp() override {
        EngineOn::SetUp();
        site_->clearFaults();
    }

    static std::size_t requestsFor(const std::string& path) {
        std::size_t n = 0;
        for (const auto& r : site_->requestLog()) n += r.path == path;
        return n;
    }

    // The item's contents do not matter here: it is the input number that starts a transfer, and
    // address and limits come from the element's settings or its joined inputs.
    static void download(THIHTTP_Get& http) {
        TData d;
        http.work(THIHTTP_Get::In::download, d);
    }
    static void stop(THIHTTP_Get& http) {
        TData d;
        http.work(THIHTTP_Get::In::stop, d);
    }

    static std::unique_ptr<QuoteSite> site_;
    static std::string base_;
};

std::unique_ptr<QuoteSite> Transfer::site_;
std::string Transfer::base_;

// Progress reports come first, one per piece of at most 1025 bytes, then the
// answer (content or failed), then done; busy is 1 until done.
void expectWellFormed(const Reports& r, Event::Kind answer = Event::Content) {
    // Guards answer(), which reads the event before the last. A failed ASSERT ends this helper
    // alone; the calling test goes on with its own checks.
    ASSERT_GE(r.events.size(), 2u);
    ASSERT_EQ(r.events.back().kind, Event::Done);
    EXPECT_EQ(r.events.back().type, DataType::Null);
    EXPECT_EQ(r.events.back().busy, 0);
    ASSERT_EQ(r.answer().kind, answer);
    EXPECT_EQ(r.answer().busy, 1);

    // Progress carries running totals, so the difference of two neighbours is one piece. For a
    // body of 2000 bytes the reports could be 1025, 2000 and 2000: steps of 1025, 975 and 0, the
    // last being the final empty read.
    std::int32_t before = 0;
    std::size_t progress = 0;
    // Leaves out the answer and done. Adding 2 on the left, instead of subtracting it from the
    // unsigned size, keeps the bound right for short lists as well. With 5 events, 0 to 2 must be
    // progress.
    for (std::size_t i = 0; i + 2 < r.events.size(); ++i) {
        const Event& e = r.events[i];
        ASSERT_EQ(e.kind, Event::Progress) << "report " << i;
        EXPECT_EQ(e.type, DataType::Integer);
        EXPECT_EQ(e.busy, 1);
        EXPECT_GE(e.integer, before);
        EXPECT_LE(e.integer - before, 1025);
        before = e.integer;
        ++progress;
    }
    EXPECT_EQ(r.events.front().thread, GetCurrentThreadId());
    // A failure may come before any byte was read, so progress is demanded for content alone;
    // there even an empty body reports its one empty read.
    if (answer == Event::Content) {
        EXPECT_GE(progress, 1u);
    }
}

struct ModeCase {
    const char* name;
    const char* fault;  // empty: none
    bool toFile;
    // The largest body accepted, in bytes. The huge body is expected to arrive whole with 0, so 0
    // sets no limit.
    std::uint64_t maxSize;
};

class TransferModes : public Transfer, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(TransferModes, ReportsProgressThenTheWholeBodyThenDone) {
    const ModeCase& c = GetParam();
    const std::string path = "/forweb/index.php";
    if (*c.fault) site_->setFault(c.fault, path);

    THIHTTP_Get http;
    http.URL = base_ + path;
    http.MaxSize = c.maxSize;
    Reports reports;
    PageFile file;
    if (c.toFile) {
        // An older page has to be there first, so that the test covers replacing a file and not
        // just creating one.
        file.write("the previous page");
        reports.watch(http, file);
    } else {
        reports.watch(http);
    }

    download(http);
    ASSERT_TRUE(pumpUntil([&] { return reports.doneCount() == 1; }, kReportTimeoutMs));
    expectWellFormed(reports);

    const Event& content = reports.answer();
    const std::int32_t total = reports.lastProgress();
    // The final empty read repeats the total.
    if (total > 0) {
        // From the end, the events are done, content, the empty read's progress and the last real
        // piece's progress. The fourth from the end therefore has to show the full total already.
        ASSERT_GE(reports.count(Event::Progress), 2u);
        EXPECT_EQ(reports.events[reports.events.size() - 4].integer, total);
    }
    // The fewest reports possible: the total divided by 1025, rounded up, plus one for the empty
    // read. For 2000 bytes that is 3024 / 1025 = 2, plus 1 = 3; for 0 bytes it is 0 + 1 = 1.
    // Smaller pieces give more reports, hence "at least".
    EXPECT_GE(reports.count(Event::Progress), static_cast<std::size_t>((total + 1024) / 1025 + 1));
    EXPECT_EQ(content.bytes.size(), static_cast<std::size_t>(total));
    if (c.toFile) {
        // The new page has replaced the old one by the time content fires.
        EXPECT_EQ(content.type, DataType::Null);
        EXPECT_FALSE(content.partialFileLeft);
        EXPECT_EQ(file.read(), content.bytes);
    } else {
        EXPECT_EQ(content.type, DataType::Stream);
        EXPECT_EQ(content.streamPosition, 0u);
    }
    const auto log = site_->requestLog();
    ASSERT_FALSE(log.empty());
    // The site's own count of what it sent for the latest request, so the total is checked against
    // the sender and not just against the element's other reports.
    EXPECT_EQ(log.back().bytes, static_cast<std::size_t>(total));
    const std::string fault = c.fault;
    if (fault == "huge") {
        EXPECT_EQ(total, 5 * 1024 * 1024);
    } else if (fault == "empty") {
        EXPECT_EQ(total, 0);
    }
}

// The size of the site's huge body, used as a limit from both sides: MaxSize equal to it must let
// the body through, and one byte less must end in TooLarge.
constexpr std::uint64_t kHugeSize = 5 * 1024 * 1024;

INSTANTIATE_TEST_SUITE_P(Cases, TransferModes,
                         ::testing::Values(ModeCase{"Memory", "", false, 0}, ModeCase{"MemoryHuge", "huge", false, 0},
                                           ModeCase{"MemoryHugeRightAtTheCap", "huge", false, kHugeSize},
                                           ModeCase{"MemoryEmpty", "empty", false, 1},
                                           ModeCase{"File", "", true, 0}, ModeCase{"FileHuge", "huge", true, 0},
                                           ModeCase{"FileHugeRightAtTheCap", "huge", true, kHugeSize},
                                           ModeCase{"FileEmpty", "empty", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- transfers that give no answer

using Failure = THIHTTP_Get::Failure;

struct FailureCase {
    // Becomes part of the test's name, so it has to be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    const char* fault;  // on `path`; empty: none
    int ms;
    const char* path;   // empty: a port on which nothing listens
    int idleTimeout;
    std::uint64_t maxSize;
    // The code the failed report must carry, compared as an integer.
    Failure reason;
    bool progress;  // whether some of the body is read first
};

// A port on which nothing listens.
int closedPort() {
    // Binding to port 0 makes the system pick a free port, and getsockname() tells which. The
    // socket never listens and is closed before the number is handed out, so connecting to it
    // finds nobody. Winsock must be started before this is called.
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    int length = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &length);
    closesocket(s);
    return ntohs(addr.sin_port);
}

// For the cases that are not about waiting: long enough that the idle timeout is not what ends
// them.
constexpr int kDefaultIdle = 20000;
constexpr int kShortIdle = 1500;
constexpr int kStallMs = 6000;  // well past kShortIdle, and short enough to free the site's thread soon
// An endless body has no length to check in advance, so this limit has to take effect while
// reading. It leaves room for dozens of pieces before that.
constexpr std::uint64_t kEndlessCap = 60000;

// Two ways past the limit are told apart by the last column. An announced size that is too large
// is refused before any of the body is read, so no progress is seen; an endless body is read up to
// the limit first.
const FailureCase kFailures[] = {
    {"SiteDown", "", 0, "", kDefaultIdle, 0, Failure::Unreachable, false},
    {"ServerError", "error", 0, "/forweb/index.php", kDefaultIdle, 0, Failure::SiteError, false},
    {"NotFound", "", 0, "/no/such/page", kDefaultIdle, 0, Failure::SiteError, false},
    {"DroppedMidBody", "drop", 0, "/abyss/", kDefaultIdle, 0, Failure::Dropped, true},
    {"StallBeforeAnyByte", "delay", kStallMs, "/abyss/", kShortIdle, 0, Failure::TimedOut, false},
    {"StallAfterTheHeaders", "stall", kStallMs, "/abyss/", kShortIdle, 0, Failure::TimedOut, true},
    {"AnnouncedPastTheCap", "huge", 0, "/abyss/", kDefaultIdle, kHugeSize - 1, Failure::TooLarge, false},
    // Arrives slowly but steadily: each read comes well within its idle time, the whole takes longer.
    {"EndlessPastTheCap", "endless", 0, "/forweb/index.php", 3000, kEndlessCap, Failure::TooLarge, true},
};

struct FailureInMode {
    FailureCase failure;
    bool toFile;
};

// Runs each failure in memory and then into a file, since the reason and the order of reports must
// not depend on where the body goes.
std::vector<FailureInMode> failuresInBothModes() {
    std::vector<FailureInMode> all;
    for (bool toFile : {false, true})
        for (const FailureCase& c : kFailures) all.push_back({c, toFile});
    return all;
}

class TransferFailures : public Transfer, public ::testing::WithParamInterface<FailureInMode> {};

TEST_P(TransferFailures, ReportTheReasonThenDoneAndLeaveThePageFileAlone) {
    const FailureCase& c = GetParam().failure;
    const bool toFile = GetParam().toFile;
    if (*c.fault) site_->setFault(c.fault, c.path, c.ms);

    THIHTTP_Get http;
    // The closed port is picked while the address is being built, shortly before the download,
    // which leaves little time for another program to take it.
    http.URL = *c.path ? base_ + c.path : "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
    http.IdleTimeout = c.idleTimeout;
    http.MaxSize = c.maxSize;
    Reports reports;
    PageFile file;
    // The line break and the bytes above 0x7F would give away any text or code page conversion,
    // not just a lost or shortened file.
    const std::string previous = "the last good page\r\n\xEF\xF0\xE5\xE6\xED\xFF\xFF";
    if (toFile) {
        file.write(previous);
        reports.watch(http, file);
    } else {
        reports.watch(http);
    }

    download(http);
    ASSERT_TRUE(pumpUntil([&] { return reports.doneCount() == 1; }, kReportTimeoutMs));
    // Goes on pumping after done, so that a second done or a late content report would be recorded
    // and caught by the counts below.
    pumpFor(200);
    expectWellFormed(reports, Event::Failed);
    EXPECT_EQ(reports.doneCount(), 1u);
    EXPECT_EQ(reports.count(Event::Content), 0u);
    const Event& failed = reports.answer();
    EXPECT_EQ(failed.type, DataType::Integer);
    EXPECT_EQ(failed.integer, static_cast<std::int32_t>(c.reason));
    EXPECT_EQ(reports.count(Event::Progress) > 0, c.progress);
    if (c.reason == Failure::TooLarge && c.progress) {
        // Ended right at the cap: it never held more, and it read on up to it.
        const auto held = static_cast<std::uint64_t>(reports.lastProgress());
        // With the limit of 60000, the last total must lie between 58976 and 60000: one more full
        // piece of 1025 would have passed the limit.
        EXPECT_LE(held, c.maxSize);
        EXPECT_GT(held + 1025, c.maxSize);
    }
    if (toFile) {
        // By the time failed fires the partial file is gone and the old page is whole.
        EXPECT_EQ(failed.bytes, previous);
        EXPECT_FALSE(failed.partialFileLeft);
        // Read again after the extra pumping: the check above used what was on disk during the
        // failed report, this one covers anything done to the file afterwards.
        EXPECT_EQ(file.read(), previous);
        EXPECT_FALSE(file.partialFileLeft());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TransferFailures, ::testing::ValuesIn(failuresInBothModes()),
                         [](const auto& info) {
                             // The suffix keeps the names distinct, as every failure appears
                             // twice: "NotFoundInMemory" and "NotFoundToFile".
                             return std::string(info.param.failure.name) + (info.param.toFile ? "ToFile" : "InMemory");
                         });

TEST_F(Transfer, AnAddressThatIsNoHttpAddressIsUnreachable) {
    for (const std::string address : {"not an address", "", "ftp://127.0.0.1/file.htm"}) {
        SCOPED_TRACE(address);
        THIHTTP_Get http;
        http.URL = address;
        Reports reports;
        reports.watch(http);
        download(http);
        ASSERT_TRUE(pumpUntil([&] { return reports.doneCount() == 1; }, kReportTimeoutMs));
        // Exactly failed and done: such an address is turned down without a progress report.
        ASSERT_EQ(reports.events.size(), 2u);
        expectWellFormed(reports, Event::Failed);
        EXPECT_EQ(reports.answer().integer, static_cast<std::int32_t>(Failure::Unreachable));
        TData busy;
        http.get(THIHTTP_Get::Get::busy, busy);
        EXPECT_EQ(busy.integer, 0);
    }
}

TEST_F(Transfer, APageFileThatCannotBeWrittenIsNotSaved) {
    PageFile file;
    file.write("the previous page");
    // A folder stands where the partial file would go.
    std::filesystem::create_directories(cp1251ToUtf16(file.name() + ".part"));
    THIHTTP_Get http;
    http.URL = base_ + "/";
    Reports reports;
    reports.watch(http, file);
    download(http);
    ASSERT_TRUE(pumpUntil([&] { return reports.doneCount() == 1; }, kReportTimeoutMs));
    // The check allows any number of progress reports before the failure, so this test does not
    // fix whether the file is opened before or after the first read.
    expectWellFormed(reports, Event::Failed);
    EXPECT_EQ(reports.answer().integer, static_cast<std::int32_t>(Failure::NotSaved));
    EXPECT_EQ(file.read(), "the previous page");
}

TEST_F(Transfer, AFailedTransferLeavesTheElementReadyForTheNext) {
    const std::string path = "/";
    site_->setFault("delay", path, kStallMs);
    THIHTTP_Get http;
    http.URL = base_ + path;
    http.IdleTimeout = kShortIdle;
    Reports reports;
    reports.watch(http);
    download(http);
    ASSERT_TRUE(pumpUntil([&] { return reports.doneCount() == 1; }, kReportTimeoutMs));
    EXPECT_EQ(reports.answer().integer, static_cast<std::int32_t>(Failure::TimedOut));

    // The site has to answer normally again before the same element is reused. Its old events go
    // too, or doneCount() would already be 1 and the wait below would end before the second
    // transfer had reported.
    site_->clearFaults();
    reports.events.clear();
    download(http);
    ASSERT_TRUE(pumpUntil([&] { return reports.doneCount() == 1; }, kReportTimeoutMs));
    expectWellFormed(reports);
}

TEST_F(Transfer, DownloadWhileBusyIsDroppedAndDoneMayStartTheNext) {
    const std::string path = "/abyss/";
    // The delay keeps the first transfer running while the second download() is called, so that
    // call surely meets a busy element.
    site_->setFault("delay", path, 800);
    THIHTTP_Get http;
    http.URL = base_ + path;
    Reports reports;
    reports.watch(http);
    int restarts = 0;
    reports.onReport = [&](const Event& e) {
        // The first done starts a second transfer from inside its own chain.
        if (e.kind == Event::Done && restarts++ == 0) download(http);
    };

    download(http);
    download(http);  // busy: dropped
    ASSERT_TRUE(pumpUntil([&] { return reports.doneCount() == 2; }, kReportTimeoutMs));
    pumpFor(300);
    EXPECT_EQ(reports.doneCount(), 2u);
    // Two requests: the first download and the one started by done. A busy call that was queued
    // instead of dropped would have made a third.
    EXPECT_EQ(requestsFor(path), 2u);

    // Each transfer reported in order: all of the first, then all of the second.
    std::size_t firstDone = 0;
    while (reports.events[firstDone].kind != Event::Done) ++firstDone;
    // Plain holders for the two halves of the list, linked to no element. The first half still
    // ends with busy 0, because work() noted it before onReport started the next transfer.
    Reports first, second;
    first.events.assign(reports.events.begin(), reports.events.begin() + firstDone + 1);
    second.events.assign(reports.events.begin() + firstDone + 1, reports.events.end());
    expectWellFormed(first);
    expectWellFormed(second);
}

// Once the announced answer is all in, its last progress, the final empty read's
// and the answer reach the chain in one turn of the GUI thread: nothing posted
// meanwhile (a paint, at start-up) comes between them.
TEST_F(Transfer, TheEndOfAnAnswerAllInReachesTheChainInOneTurn) {
    THIHTTP_Get http;
    http.URL = base_ + "/forweb/index.php";
    Reports reports;
    reports.watch(http);
    std::vector<std::string> order;
    // Its callback runs when the posted message is dispatched, so "posted" lands in `order` at the
    // point where the GUI thread got back to its message queue.
    MessageWindow::Receiver marker([&] { order.push_back("posted"); });
    ASSERT_TRUE(marker.ready());
    reports.onReport = [&](const Event& e) {
        order.push_back(e.kind == Event::Progress  ? "progress"
                        : e.kind == Event::Content ? "content"
                        : e.kind == Event::Done    ? "done"
                                                   : "failed");
        // Each report posts a message; a report in a turn of its own lets it in.
        marker.post();
    };
    download(http);
    ASSERT_TRUE(pumpUntil([&] { return reports.doneCount() == 1; }, kReportTimeoutMs));
    expectWellFormed(reports);
    const auto content = std::find(order.begin(), order.end(), "content");
    // Makes sure that stepping back two entries from content stays inside the list.
    ASSERT_GE(content - order.begin(), 2);
    // Had the GUI thread returned to its queue between these reports, the message posted by the
    // earlier one would have been dispatched first, giving for instance "progress", "posted",
    // "content".
    EXPECT_EQ(std::vector<std::string>(content - 2, content + 1),
              (std::vector<std::string>{"progress", "progress", "content"}));
}

TEST_F(Transfer, StopStillDeliversWhatArrived) {
    struct Case {
        const char* name;
        const char* fault;
        int ms;
        bool stopAtOnce;  // else once 20000 bytes have come
    };
    const Case cases[] = {
        {"endless body", "endless", 0, false},
        {"slow server", "delay", 1000, true},
        {"endless body stopped at once", "endless", 0, true},
    };
    const std::string path = "/forweb/index.php";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site_->clearFaults();
        site_->setFault(c.fault, path, c.ms);
        THIHTTP_Get http;
        http.URL = base_ + path;
        Reports reports;
        reports.watch(http);
        reports.onReport = [&](const Event& e) {
            // Stops from inside a progress chain, while the worker is in the middle of the body.
            if (!c.stopAtOnce && e.kind == Event::Progress && e.integer > 20000) stop(http);
        };
        download(http);
        // Comes before the GUI thread has pumped, so no report has been handled when the stop is
        // asked for.
        if (c.stopAtOnce) stop(http);
        ASSERT_TRUE(pumpUntil([&] { return reports.doneCount() == 1; }, kReportTimeoutMs));
        // In memory mode a stopped transfer answers with content, not with failed: the part that
        // arrived is handed on as the result.
        expectWellFormed(reports);
        const Event& content = reports.events[reports.events.size() - 2];
        EXPECT_EQ(content.bytes.size(), static_cast<std::size_t>(reports.lastProgress()));
        if (c.stopAtOnce) {
            // A transfer stopped at once still reads one piece and reports it, even from a slow
            // server, and then ends without the final empty read, which would have been a second
            // progress.
            EXPECT_EQ(reports.count(Event::Progress), 1u);
            EXPECT_GT(content.bytes.size(), 0u);
        } else {
            EXPECT_GT(content.bytes.size(), 20000u);
            // The total before the stop was at most 20000 and one piece adds at most 1025, so the
            // body must end between 20001 and 21025 bytes. More would mean that reading went on
            // after the stop.
            EXPECT_LE(content.bytes.size(), 20000u + 1025u);
        }
    }
}

TEST_F(Transfer, StopInFileModeKeepsThePreviousPage) {
    const std::string path = "/forweb/index.php";
    site_->setFault("endless", path);
    THIHTTP_Get http;
    http.URL = base_ + path;
    Reports reports;
    PageFile file;
    file.write("the previous page");
    reports.watch(http, file);
    reports.onReport = [&](const Event& e) {
        // Late enough that part of the new page has arrived. In file mode that part must not
        // replace a whole page, so the answer is failed with Stopped, unlike the content that
        // memory mode gives.
        if (e.kind == Event::Progress && e.integer > 5000) stop(http);
    };
    download(http);
    ASSERT_TRUE(pumpUntil([&] { return reports.doneCount() == 1; }, kReportTimeoutMs));
    expectWellFormed(reports, Event::Failed);
    EXPECT_EQ(reports.answer().integer, static_cast<std::int32_t>(Failure::Stopped));
    EXPECT_EQ(file.read(), "the previous page");
    EXPECT_FALSE(file.partialFileLeft());
}

TEST_F(Transfer, TheJoinedUrlWinsOverTheSetting) {
    class Address : public Element {
    public:
        std::string url;
        // Answers on any output number, so the link needs none.
        void get(std::uint16_t, TData& out) override { out = TData::of(url); }
    } address;
    // The two addresses differ in their path, so the site's log tells which one was used.
    address.url = base_ + "/joined/";
    THIHTTP_Get http;
    http.URL = base_ + "/setting/";
    link(http.url, address);
    Reports reports;
    reports.watch(http);
    download(http);
    ASSERT_TRUE(pumpUntil([&] { return reports.doneCount() == 1; }, kReportTimeoutMs));
    EXPECT_EQ(requestsFor("/joined/"), 1u);
    EXPECT_EQ(requestsFor("/setting/"), 0u);
}

TEST_F(Transfer, DestroyingTheElementEndsARunningTransferPromptly) {
    // The moments at which the worker can be caught: between reports, blocked on the GUI thread,
    // inside a report being handled, or waiting for the network. Each needs another way of letting
    // go of it.
    enum class When { WhileReportsRun, WhileAReportWaits, InsideAReport, WhileTheServerStalls };
    struct Case {
        const char* name;
        const char* fault;
        // The stalls of 60000 ms are far longer than kPromptly, so a destructor that waited for
        // the server would break the time limit below.
        int ms;
        When when;
    };
    const Case cases[] = {
        {"endless body, reports handled", "endless", 0, When::WhileReportsRun},
        {"endless body, a report waiting for the GUI thread", "endless", 0, When::WhileAReportWaits},
        {"endless body, from inside a progress chain", "endless", 0, When::InsideAReport},
        {"server that does not answer", "delay", 60000, When::WhileTheServerStalls},
        {"server that stalls after the headers", "stall", 60000, When::WhileTheServerStalls},
    };
    const std::string path = "/ver.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site_->clearFaults();
        site_->setFault(c.fault, path, c.ms);
        auto http = std::make_unique<THIHTTP_Get>();
        http->URL = base_ + path;
        Reports reports;
        reports.watch(*http);
        bool destroyedInside = false;
        if (c.when == When::InsideAReport) {
            reports.onReport = [&](const Event& e) {
                // The test on `http` keeps a report that still comes during or after the
                // destruction from resetting it again: reset() empties the pointer before it
                // deletes the object.
                if (e.kind == Event::Progress && e.integer > 10000 && http) {
                    // Before the reset, since Reports asks this element for `busy` in any further
                    // report.
                    reports.http = nullptr;
                    http.reset();
                    destroyedInside = true;
                }
            };
        }
        download(*http);

        switch (c.when) {
        case When::WhileReportsRun:
            ASSERT_TRUE(pumpUntil([&] { return reports.lastProgress() > 10000; }, kReportTimeoutMs));
            break;
        case When::WhileAReportWaits:
            // Sleeps without pumping on purpose: the worker then gets stuck handing over a report,
            // and the destruction has to release it from there.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            break;
        case When::InsideAReport:
            ASSERT_TRUE(pumpUntil([&] { return destroyedInside; }, kReportTimeoutMs));
            break;
        case When::WhileTheServerStalls:
            // Pumps while the request reaches the server and stalls, so the worker is held up by
            // the network and not by this thread.
            pumpFor(500);
            break;
        }
        reports.http = nullptr;
        const auto before = Clock::now();
        // Does nothing in the InsideAReport case, where the element is already gone; in the others
        // this is the destruction being timed.
        http.reset();
        EXPECT_LT(Clock::now() - before, kPromptly);

        const std::size_t seen = reports.events.size();
        pumpFor(200);
        // Messages left over from the destroyed element must not reach the chain, and the
        // destruction itself must not be reported as done.
        EXPECT_EQ(reports.events.size(), seen);
        EXPECT_EQ(reports.doneCount(), 0u);
    }
    site_->clearFaults();
}

TEST_F(Transfer, NoChainRunsOnceTheEngineIsOff) {
    THIHTTP_Get http;
    http.URL = base_ + "/forweb/index.php";
    Reports reports;
    reports.watch(http);
    download(http);
    // The worker now waits for the GUI thread with its first report.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    engine().switchOff();
    // The waiting reports are handled without running anything; the transfer ends.
    EXPECT_TRUE(pumpUntil(
        [&] {
            // No done report can be waited for with the engine off, so the end of the transfer is
            // read from `busy` instead.
            TData busy;
            http.get(THIHTTP_Get::Get::busy, busy);
            return busy.integer == 0;
        },
        kReportTimeoutMs));
    pumpFor(200);
    EXPECT_TRUE(reports.events.empty());
}

TEST_F(Transfer, WaitRunsTheTransferOnTheCallingThread) {
    THIHTTP_Get http;
    http.URL = base_ + "/forweb/index.php";
    http.Wait = true;
    Reports reports;
    reports.watch(http);
    download(http);
    // Nothing has been pumped since download(), so all reports, done included, must have been made
    // before that call returned.
    ASSERT_EQ(reports.doneCount(), 1u);
    expectWellFormed(reports);
}

// ---- HTTPS

// The PEM file made for this test run (Linux path).
std::string tlsFile(const std::string& leaf) {
    return std::string(CITRELLE_TLS_DIR) + "/" + leaf;
}

// Adds the certificate to the current user's root store, in the test's own registry branch.
void trustCertificate(const std::string& pemFile) {
    std::ifstream in(std::filesystem::path(QuoteSite::windowsPathOf(pemFile)), std::ios::binary);
    const std::string pem{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(pem.empty()) << pemFile;
    DWORD size = 0;
    // The first call has no buffer and just yields the decoded size; the second fills the buffer.
    // A length of 0 tells the function that the text ends at its terminator.
    ASSERT_TRUE(CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr));
    std::vector<BYTE> der(size);
    ASSERT_TRUE(CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, der.data(), &size, nullptr, nullptr));
    ASSERT_TRUE(CertAddEncodedCertificateToSystemStoreW(L"Root", der.data(), size)) << GetLastError();
}

TEST_F(Transfer, HttpsFetchesFromASiteWithATrustedCertificateOnly) {
    // Trusted before any TLS request: the platform may keep the root store it read first.
    trustCertificate(tlsFile("trusted-cert.pem"));
    struct Case {
        const char* certificate;
        bool trusted;
    };
    // Both sites run the same way and get the same request; what differs is that the second
    // certificate was not added to the root store. A site of its own per case keeps the two
    // certificates apart.
    for (const Case c : {Case{"trusted", true}, Case{"stranger", false}}) {
        SCOPED_TRACE(c.certificate);
        QuoteSite site;
        const std::string base = site.startWithTls(tlsFile(std::string(c.certificate) + "-cert.pem"),
                                                   tlsFile(std::string(c.certificate) + "-key.pem"));
        THIHTTP_Get http;
        http.URL = base + "/forweb/index.php";
        Reports reports;
        reports.watch(http);
        download(http);
        ASSERT_TRUE(pumpUntil([&] { return reports.doneCount() == 1; }, kReportTimeoutMs));
        if (c.trusted) {
            expectWellFormed(reports);
            // The quote's own link names the address it came from.
            EXPECT_NE(reports.answer().bytes.find(base + "/quote/"), std::string::npos);
        } else {
            // The request must not fall back to accepting the certificate: the chain gets
            // Untrusted, not a page.
            expectWellFormed(reports, Event::Failed);
            EXPECT_EQ(reports.answer().integer, static_cast<std::int32_t>(Failure::Untrusted));
        }
    }
}

// ---- connectivity

// The answers of a connectivity check, with the thread each came on.
class Answers : public Element {
public:
    std::vector<TData> values;
    // Runs parallel to `values`: the same index belongs to the same answer.
    std::vector<DWORD> threads;
    void work(std::uint16_t, TData& d) override {
        values.push_back(d);
        threads.push_back(GetCurrentThreadId());
    }
};

// A resolver that answers only when the test opens it, and counts its calls.
struct HeldResolver {
    // Shared between the test and the resolvers made from it. A worker may still be waiting in a
    // resolver after its THINET is gone, so each resolver holds its own reference to the gate.
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        std::atomic<int> calls{0};
    };
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    bool answer = true;

    THINET::Resolver resolver() const {
        // The answer is copied when the resolver is made; changing `answer` later has no effect on
        // it.
        return [gate = gate, answer = answer](const std::string&) {
            // Counted before the wait, so calls == 1 tells a test that the worker is inside the
            // resolver, and not that it has finished.
            ++gate->calls;
            std::unique_lock lock(gate->mutex);
            gate->opened.wait(lock, [&] { return gate->open; });
            return answer;
        };
    }
    void open() const {
        {
            // Under the lock, so a resolver about to wait cannot miss the change. The gate stays
            // open from then on, and later calls return without waiting.
            std::lock_guard lock(gate->mutex);
            gate->open = true;
        }
        gate->opened.notify_all();
    }
};

class Connectivity : public EngineOn {
protected:
    void check(THINET& net) {
        TData d;
        net.work(THINET::In::check, d);
    }
    // A fixture member, so it outlives the THINET objects that the tests create as locals and link
    // to it.
    Answers answers;
};

TEST_F(Connectivity, ResultTellsWhetherTheHostResolves) {
    struct Case {
        const char* host;
        std::int32_t online;
    };
    // These go through the resolver THINET uses by default. The names need no outside server to
    // give a known answer: ".invalid" is reserved and does not resolve, and a numeric address
    // needs no lookup.
    const Case cases[] = {{"localhost", 1}, {"127.0.0.1", 1}, {"no-such-host.invalid", 0}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        answers.values.clear();
        THINET net;
        net.Host = c.host;
        link(net.result, answers);
        check(net);
        ASSERT_TRUE(pumpUntil([&] { return !answers.values.empty(); }, kReportTimeoutMs));
        EXPECT_EQ(answers.values[0].type, DataType::Integer);
        EXPECT_EQ(answers.values[0].integer, c.online);
    }
}

TEST_F(Connectivity, CheckReturnsAtOnceAndTheAnswerComesOnTheGuiThread) {
    HeldResolver held;
    THINET net(held.resolver());
    link(net.result, answers);
    check(net);
    // A second check while the first one resolves starts nothing.
    check(net);
    pumpFor(200);
    // With the gate shut, any answer here would have been made up without the resolver. That
    // check() came back at all shows that it does not wait for it.
    EXPECT_TRUE(answers.values.empty());
    held.open();
    ASSERT_TRUE(pumpUntil([&] { return !answers.values.empty(); }));
    pumpFor(100);
    // One call for two checks: the second was dropped, not kept for later.
    EXPECT_EQ(held.gate->calls, 1);
    ASSERT_EQ(answers.values.size(), 1u);
    EXPECT_EQ(answers.values[0].integer, 1);
    EXPECT_EQ(answers.threads[0], GetCurrentThreadId());

    // Once the answer is handed over, the next check resolves again.
    ASSERT_TRUE(pumpUntil([&] {
        // Asked again on each round, because a check is dropped while the first one is still
        // finishing. Once the second call is counted the asking stops, so no third check is
        // started.
        if (held.gate->calls < 2) check(net);
        return answers.values.size() == 2;
    }));
    EXPECT_EQ(held.gate->calls, 2);
}

TEST_F(Connectivity, NoAnswerOnceTheEngineIsOff) {
    HeldResolver held;
    THINET net(held.resolver());
    link(net.result, answers);
    check(net);
    // Switched off while the resolver is still held, so the answer is sure to find the engine off.
    engine().switchOff();
    held.open();
    // A check is taken again only once the first one has handed over its answer.
    ASSERT_TRUE(pumpUntil([&] {
        if (held.gate->calls < 2) check(net);
        return held.gate->calls == 2;
    }));
    // Lets the second check hand over its answer too, so the test covers both.
    pumpFor(100);
    EXPECT_TRUE(answers.values.empty());
}

TEST_F(Connectivity, DestructionDoesNotWaitForAResolverThatHangs) {
    HeldResolver held;
    auto net = std::make_unique<THINET>(held.resolver());
    link(net->result, answers);
    check(*net);
    // Waits until the worker is really inside the resolver; destroyed earlier, the element might
    // have no hanging call to leave behind.
    ASSERT_TRUE(pumpUntil([&] { return held.gate->calls == 1; }));
    const auto begin = Clock::now();
    net.reset();
    EXPECT_LT(Clock::now() - begin, kPromptly);
    // The abandoned worker ends when its resolver answers, without a report.
    held.open();
    pumpFor(300);
    EXPECT_TRUE(answers.values.empty());
}

TEST_F(Connectivity, DestructionReleasesAWorkerHandingOverItsAnswer) {
    HeldResolver held;
    // Opened beforehand, so the resolver answers without waiting and the worker goes straight on
    // to the handover.
    held.open();
    auto net = std::make_unique<THINET>(held.resolver());
    link(net->result, answers);
    check(*net);
    // Without pumping, the worker resolves and then waits for the GUI thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto begin = Clock::now();
    // The worker waits for the very thread that runs this destructor. Joining it without first
    // releasing it would block both for good.
    net.reset();
    EXPECT_LT(Clock::now() - begin, kPromptly);
    pumpFor(100);
    EXPECT_TRUE(answers.values.empty());
}

}  // namespace
}  // namespace citrelle
