// Faults stopped at the window boundary land in the fault log and the program
// goes on; the log file in its folder, written through the wide file API.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "core/codepage.h"
#include "core/win/fault_log.h"
#include "core/win/gui_bridge.h"
#include "core/win/timer.h"
#include "tests/support/log_capture.h"
#include "tests/support/elements.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/win/window_fixtures.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {

// Throws from code that Windows or another thread calls into, namely a window procedure, a GUI
// bridge task and a timer tick, then checks that the fault became a log entry and that the same
// window, worker or timer still serves the next call. Those tests count entries in the fixture's
// LogCapture by fragments an entry must hold. The last test gives a log of its own a real file as
// sink and checks its bytes and rotation.
constexpr UINT kThrow = WM_APP + 5;
constexpr UINT kAnswer = WM_APP + 6;

// A window whose handler fails on kThrow and answers 42 to kAnswer.
class Thrower : public Win {
public:
    Thrower(Win& parent, const wchar_t* systemClass) : Win(parent, WinSettings{}) {
        Creation c;
        c.systemClass = systemClass;
        create(c);
    }
    // Taken down here, while the object is still a Thrower: messages sent during the destruction
    // reach this class's onMessage, which no longer applies once the base destructor runs.
    ~Thrower() override { destroyWindow(); }

protected:
    LRESULT onMessage(UINT msg, WPARAM w, LPARAM l) override {
        if (msg == kThrow) throw std::runtime_error("handler failed");
        if (msg == kAnswer) return 42;
        return Win::onMessage(msg, w, l);
    }
};

class WindowFaults : public test::WindowTest {
protected:
    test::LogCapture log;
};

class Faults : public test::EngineTest {
protected:
    test::LogCapture log;
};

TEST_F(WindowFaults, AnExceptionInAWindowProcedureIsLoggedAndTheWindowGoesOn) {
    struct Case {
        const char* name;
        const wchar_t* systemClass;
    };
    const Case cases[] = {{"own window class", nullptr}, {"subclassed system control", L"STATIC"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases log the same class and message, so an entry left from the first would make
        // the count below 2.
        log.clear();
        Thrower window(*form, c.systemClass);
        ASSERT_NE(window.handle(), nullptr);
        // SendMessageW to a window of the same thread returns only when its procedure has, so the
        // entry can be counted at once.
        SendMessageW(window.handle(), kThrow, 0, 0);
        EXPECT_EQ(log.count({"[window procedure of ", "Thrower, message 0x8005] ", "handler failed"}), 1u);
        EXPECT_EQ(SendMessageW(window.handle(), kAnswer, 0, 0), 42);
    }
}

TEST_F(Faults, AnExceptionInAGuiBridgeTaskIsLoggedAndTheWorkerGoesOn) {
    GuiBridge bridge;
    std::atomic<int> results{0}, ranAfter{0};
    std::thread worker([&] {
        results += bridge.runOnGui([] { throw std::runtime_error("report failed"); }) ? 1 : 0;
        results += bridge.runOnGui([&] { ++ranAfter; }) ? 1 : 0;
    });
    // The pump comes before the join: the worker's calls wait for this thread to run their tasks,
    // and joining first would leave both waiting.
    ASSERT_TRUE(test::pumpUntil([&] { return ranAfter == 1; }));
    worker.join();
    EXPECT_EQ(results, 2);  // the failed task counts as run: the worker is not left waiting
    EXPECT_EQ(log.count({"[GUI bridge, a worker's report] ", "report failed"}), 1u);
}

TEST_F(Faults, AnExceptionInATimerTickIsLoggedAndTheTimerTicksOn) {
    THITimer timer(TimerSettings{.Interval = 10, .Enabled = true, .AutoStop = 0});
    test::Recorder rec;
    rec.onWork = [](std::uint16_t, TData&) { throw std::runtime_error("tick failed"); };
    link(timer.tick, rec);
    // A timer that stopped at its first fault would stay at one tick.
    ASSERT_TRUE(test::pumpUntil([&] { return rec.count(0) >= 3; }));
    EXPECT_GE(log.count({"THITimer", "tick failed"}), 3u);
}

TEST(FaultLogFile, EntriesGoToTheFileInWindows1251AndRotate) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         (L"citrelle-\u0436\u0443\u0440\u043d\u0430\u043b-" + std::to_wstring(GetCurrentProcessId()));
    std::filesystem::remove_all(folder);
    const std::string folderName = utf16ToCp1251(folder.u16string()) + "\\";
    DiagnosticLog log;
    log.setSink(fileLog(folderName));

    log.record("test", "Ошибка");  // the folder is made with the first entry
    const std::filesystem::path file = folder / L"citrelle.log";
    // Binary, or the runtime would turn \r\n into \n and the ending checked below would not match.
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    EXPECT_TRUE(text.ends_with("[test] Ошибка\r\n")) << text;

    const std::string long1k(1000, 'x');
    // 300 entries of 1000 letters make over 300,000 bytes, which must exceed kDefaultLimit for the
    // older file to appear; a higher limit needs a longer loop.
    for (int i = 0; i < 300; ++i) log.record("test", long1k);
    const std::filesystem::path older = folder / L"citrelle.log.1";
    ASSERT_TRUE(std::filesystem::exists(older));
    EXPECT_LE(std::filesystem::file_size(file), RotatingFileSink::kDefaultLimit);
    EXPECT_LE(std::filesystem::file_size(older), RotatingFileSink::kDefaultLimit);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace citrelle
