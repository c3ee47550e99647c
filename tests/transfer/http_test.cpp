// The HTTP transfer, the GUI bridge under it and the connectivity check,
// against the local quote site.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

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
#include "core/win/net.h"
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

constexpr int kReportTimeoutMs = 60000;
constexpr auto kPromptly = std::chrono::seconds(10);  // a sanity bound only; ctest's timeout guards hangs

using EngineOn = test::EngineTest;

// ---- the bridge

class Bridge : public EngineOn {};

TEST_F(Bridge, RunsTheTaskOnTheGuiThreadWhileTheWorkerWaits) {
    GuiBridge bridge;
    const DWORD gui = GetCurrentThreadId();
    std::atomic<DWORD> ranOn{0};
    std::atomic<bool> returned{false};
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
    std::atomic<int> result{-1};
    std::thread worker([&] { result = bridge.runOnGui([&] { ran = true; }) ? 1 : 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    bridge.shutdown();
    worker.join();
    EXPECT_EQ(result, 0);
    pumpFor(100);
    EXPECT_FALSE(ran);

    std::thread late([&] { result = bridge.runOnGui([&] { ran = true; }) ? 1 : 0; });
    late.join();
    EXPECT_EQ(result, 0);
    pumpFor(100);
    EXPECT_FALSE(ran);
}

TEST_F(Bridge, ATaskMayDestroyTheBridgeThatRunsIt) {
    auto bridge = std::make_unique<GuiBridge>();
    std::atomic<int> result{-1};
    std::atomic<bool> ran{false};
    std::thread worker([&, b = bridge.get()] {
        result = b->runOnGui([&] {
            bridge.reset();
            ran = true;
        }) ? 1 : 0;
    });
    // The worker is released by the destruction, before the task has finished.
    EXPECT_TRUE(pumpUntil([&] { return result.load() != -1; }));
    worker.join();
    EXPECT_TRUE(ran);
    EXPECT_EQ(result, 0);
}

// ---- the transfer

// One report of a transfer, as the chain saw it on the GUI thread.
struct Event {
    enum Kind { Content, Progress, Done } kind = Content;
    DataType type = DataType::Null;
    std::int32_t integer = 0;
    std::size_t streamPosition = 0;
    std::string bytes;  // the content stream's bytes, or the file's bytes in file mode
    std::int32_t busy = -1;
    DWORD thread = 0;
};

// Records the reports of one transfer element. `onReport` runs inside the
// report's chain, after the record is taken.
class Reports : public Element {
public:
    std::vector<Event> events;
    std::function<void(const Event&)> onReport;
    THIHTTP_Get* http = nullptr;
    std::string fileToRead;  // Windows-1251 name of the file mode's target

    void watch(THIHTTP_Get& h) {
        http = &h;
        link(h.content, *this, Event::Content);
        link(h.progress, *this, Event::Progress);
        link(h.done, *this, Event::Done);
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
            e.bytes.resize(d.stream->size());
            e.bytes.resize(d.stream->read(e.bytes.data(), e.bytes.size()));
        } else if (e.kind == Event::Content && !fileToRead.empty()) {
            const std::u16string name = cp1251ToUtf16(fileToRead);
            std::ifstream in(std::filesystem::path(name), std::ios::binary);
            e.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        events.push_back(e);
        if (onReport) onReport(events.back());
    }

    std::size_t count(Event::Kind kind) const {
        std::size_t n = 0;
        for (const auto& e : events) n += e.kind == kind;
        return n;
    }
    std::size_t doneCount() const { return count(Event::Done); }
    std::int32_t lastProgress() const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->kind == Event::Progress) return it->integer;
        return -1;
    }
};

class Transfer : public EngineOn {
protected:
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

// Progress reports come first, one per piece of at most 1025 bytes with a
// final empty read, then content, then done; busy is 1 until done.
void expectWellFormed(const Reports& r) {
    ASSERT_GE(r.events.size(), 3u);
    ASSERT_EQ(r.events.back().kind, Event::Done);
    EXPECT_EQ(r.events.back().type, DataType::Null);
    EXPECT_EQ(r.events.back().busy, 0);
    const Event& content = r.events[r.events.size() - 2];
    ASSERT_EQ(content.kind, Event::Content);
    EXPECT_EQ(content.busy, 1);

    std::int32_t before = 0;
    std::size_t progress = 0;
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
    EXPECT_GE(progress, 1u);
}

struct ModeCase {
    const char* name;
    const char* fault;  // empty: none
    bool toFile;
};

class TransferModes : public Transfer, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(TransferModes, ReportsProgressThenTheWholeBodyThenDone) {
    const ModeCase& c = GetParam();
    const std::string path = "/forweb/index.php";
    if (*c.fault) site_->setFault(c.fault, path);

    THIHTTP_Get http;
    http.URL = base_ + path;
    Reports reports;
    reports.watch(http);
    std::optional<test::TempFolder> folder;
    if (c.toFile) {
        folder.emplace();
        http.FileName = folder->name1251("цитата.htm");
        reports.fileToRead = http.FileName;
    }

    download(http);
    ASSERT_TRUE(pumpUntil([&] { return reports.doneCount() == 1; }, kReportTimeoutMs));
    expectWellFormed(reports);

    const Event& content = reports.events[reports.events.size() - 2];
    const std::int32_t total = reports.lastProgress();
    // The final empty read repeats the total.
    ASSERT_GE(reports.count(Event::Progress), 2u);
    EXPECT_EQ(reports.events[reports.events.size() - 4].integer, total);
    EXPECT_GE(reports.count(Event::Progress), static_cast<std::size_t>((total + 1024) / 1025 + 1));
    EXPECT_EQ(content.bytes.size(), static_cast<std::size_t>(total));
    if (c.toFile) {
        EXPECT_EQ(content.type, DataType::Null);
    } else {
        EXPECT_EQ(content.type, DataType::Stream);
        EXPECT_EQ(content.streamPosition, 0u);
    }
    const auto log = site_->requestLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().bytes, static_cast<std::size_t>(total));
    const std::string fault = c.fault;
    if (fault == "huge") {
        EXPECT_EQ(total, 5 * 1024 * 1024);
    } else if (fault == "empty") {
        EXPECT_EQ(total, 0);
    } else if (fault == "error") {
        EXPECT_NE(content.bytes.find("500 Internal Server Error"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TransferModes,
                         ::testing::Values(ModeCase{"Memory", "", false}, ModeCase{"MemoryHuge", "huge", false},
                                           ModeCase{"File", "", true}, ModeCase{"FileHuge", "huge", true},
                                           ModeCase{"DroppedConnection", "drop", false},
                                           ModeCase{"ServerErrorPageIsContent", "error", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transfer, DownloadWhileBusyIsDroppedAndDoneMayStartTheNext) {
    const std::string path = "/abyss/";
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
    EXPECT_EQ(requestsFor(path), 2u);

    // Each transfer reported in order: all of the first, then all of the second.
    std::size_t firstDone = 0;
    while (reports.events[firstDone].kind != Event::Done) ++firstDone;
    Reports first, second;
    first.events.assign(reports.events.begin(), reports.events.begin() + firstDone + 1);
    second.events.assign(reports.events.begin() + firstDone + 1, reports.events.end());
    expectWellFormed(first);
    expectWellFormed(second);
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
    const std::string path = "/stop/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site_->clearFaults();
        site_->setFault(c.fault, path, c.ms);
        THIHTTP_Get http;
        http.URL = base_ + path;
        Reports reports;
        reports.watch(http);
        reports.onReport = [&](const Event& e) {
            if (!c.stopAtOnce && e.kind == Event::Progress && e.integer > 20000) stop(http);
        };
        download(http);
        if (c.stopAtOnce) stop(http);
        ASSERT_TRUE(pumpUntil([&] { return reports.doneCount() == 1; }, kReportTimeoutMs));
        expectWellFormed(reports);
        const Event& content = reports.events[reports.events.size() - 2];
        EXPECT_EQ(content.bytes.size(), static_cast<std::size_t>(reports.lastProgress()));
        if (c.stopAtOnce) {
            EXPECT_EQ(reports.count(Event::Progress), 1u);
            EXPECT_GT(content.bytes.size(), 0u);
        } else {
            EXPECT_GT(content.bytes.size(), 20000u);
            EXPECT_LE(content.bytes.size(), 20000u + 1025u);
        }
    }
}

// A port on which nothing listens.
int closedPort() {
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

TEST_F(Transfer, AnAddressThatCannotBeOpenedReportsOnlyDone) {
    const std::string urls[] = {
        "http://127.0.0.1:" + std::to_string(closedPort()) + "/forweb/index.php",
        "not an address",
        "",
    };
    for (const auto& address : urls) {
        SCOPED_TRACE(address);
        THIHTTP_Get http;
        http.URL = address;
        Reports reports;
        reports.watch(http);
        download(http);
        ASSERT_TRUE(pumpUntil([&] { return reports.doneCount() == 1; }, kReportTimeoutMs));
        ASSERT_EQ(reports.events.size(), 1u);
        EXPECT_EQ(reports.events[0].busy, 0);
        TData busy;
        http.get(THIHTTP_Get::Get::busy, busy);
        EXPECT_EQ(busy.integer, 0);
    }
}

TEST_F(Transfer, TheJoinedUrlWinsOverTheSetting) {
    class Address : public Element {
    public:
        std::string url;
        void get(std::uint16_t, TData& out) override { out = TData::of(url); }
    } address;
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
    enum class When { WhileReportsRun, WhileAReportWaits, InsideAReport, WhileTheServerStalls };
    struct Case {
        const char* name;
        const char* fault;
        int ms;
        When when;
    };
    const Case cases[] = {
        {"endless body, reports handled", "endless", 0, When::WhileReportsRun},
        {"endless body, a report waiting for the GUI thread", "endless", 0, When::WhileAReportWaits},
        {"endless body, from inside a progress chain", "endless", 0, When::InsideAReport},
        {"server that does not answer", "delay", 60000, When::WhileTheServerStalls},
    };
    const std::string path = "/slow/";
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
                if (e.kind == Event::Progress && e.integer > 10000 && http) {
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
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            break;
        case When::InsideAReport:
            ASSERT_TRUE(pumpUntil([&] { return destroyedInside; }, kReportTimeoutMs));
            break;
        case When::WhileTheServerStalls:
            pumpFor(500);
            break;
        }
        reports.http = nullptr;
        const auto before = Clock::now();
        http.reset();
        EXPECT_LT(Clock::now() - before, kPromptly);

        const std::size_t seen = reports.events.size();
        pumpFor(200);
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
    ASSERT_EQ(reports.doneCount(), 1u);
    expectWellFormed(reports);
}

// ---- connectivity

// The answers of a connectivity check, with the thread each came on.
class Answers : public Element {
public:
    std::vector<TData> values;
    std::vector<DWORD> threads;
    void work(std::uint16_t, TData& d) override {
        values.push_back(d);
        threads.push_back(GetCurrentThreadId());
    }
};

// A resolver that answers only when the test opens it, and counts its calls.
struct HeldResolver {
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        std::atomic<int> calls{0};
    };
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    bool answer = true;

    THINET::Resolver resolver() const {
        return [gate = gate, answer = answer](const std::string&) {
            ++gate->calls;
            std::unique_lock lock(gate->mutex);
            gate->opened.wait(lock, [&] { return gate->open; });
            return answer;
        };
    }
    void open() const {
        {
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
    Answers answers;
};

TEST_F(Connectivity, ResultTellsWhetherTheHostResolves) {
    struct Case {
        const char* host;
        std::int32_t online;
    };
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
    EXPECT_TRUE(answers.values.empty());
    held.open();
    ASSERT_TRUE(pumpUntil([&] { return !answers.values.empty(); }));
    pumpFor(100);
    EXPECT_EQ(held.gate->calls, 1);
    ASSERT_EQ(answers.values.size(), 1u);
    EXPECT_EQ(answers.values[0].integer, 1);
    EXPECT_EQ(answers.threads[0], GetCurrentThreadId());

    // Once the answer is handed over, the next check resolves again.
    ASSERT_TRUE(pumpUntil([&] {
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
    engine().switchOff();
    held.open();
    // A check is taken again only once the first one has handed over its answer.
    ASSERT_TRUE(pumpUntil([&] {
        if (held.gate->calls < 2) check(net);
        return held.gate->calls == 2;
    }));
    pumpFor(100);
    EXPECT_TRUE(answers.values.empty());
}

TEST_F(Connectivity, DestructionDoesNotWaitForAResolverThatHangs) {
    HeldResolver held;
    auto net = std::make_unique<THINET>(held.resolver());
    link(net->result, answers);
    check(*net);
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
    held.open();
    auto net = std::make_unique<THINET>(held.resolver());
    link(net->result, answers);
    check(*net);
    // Without pumping, the worker resolves and then waits for the GUI thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto begin = Clock::now();
    net.reset();
    EXPECT_LT(Clock::now() - begin, kPromptly);
    pumpFor(100);
    EXPECT_TRUE(answers.values.empty());
}

}  // namespace
}  // namespace citrelle
