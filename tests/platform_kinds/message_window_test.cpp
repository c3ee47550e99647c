// The one message-only window: shared by every timer and bridge, released
// workers when the engine stops, and surviving an engine reset under its users.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "core/win/gui_bridge.h"
#include "core/win/http_get.h"
#include "core/win/message_window.h"
#include "core/win/timer.h"
#include "tests/support/elements.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {

// The program's message windows that belong to this thread.
int messageWindowsOfThisThread() {
    int n = 0;
    HWND w = nullptr;
    while ((w = FindWindowExW(HWND_MESSAGE, w, nullptr, nullptr)) != nullptr) {
        wchar_t name[64]{};
        GetClassNameW(w, name, 64);
        if (GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId() && std::wstring_view(name).starts_with(L"Citrelle"))
            ++n;
    }
    return n;
}

class OneMessageWindow : public test::EngineTest {
protected:
    test::Recorder rec;
};

TEST_F(OneMessageWindow, ServesEveryTimerAndEveryBridge) {
    THITimer first(TimerSettings{.Interval = 10, .Enabled = true, .AutoStop = 1});
    THITimer second(TimerSettings{.Interval = 20, .Enabled = true, .AutoStop = 1});
    GuiBridge bridge;
    THIHTTP_Get transfer;
    link(first.stopped, rec, 0);
    link(second.stopped, rec, 1);
    EXPECT_EQ(messageWindowsOfThisThread(), 1);

    std::atomic<bool> ran{false};
    std::thread worker([&] { bridge.runOnGui([&] { ran = true; }); });
    EXPECT_TRUE(test::pumpUntil([&] { return ran && rec.count(0) == 1 && rec.count(1) == 1; }));
    worker.join();
}

TEST_F(OneMessageWindow, SwitchingTheEngineOffReleasesAWaitingWorker) {
    GuiBridge bridge;
    std::atomic<bool> ran{false};
    std::atomic<int> first{-1}, later{-1};
    std::thread worker([&] {
        first = bridge.runOnGui([&] { ran = true; }) ? 1 : 0;
        later = bridge.runOnGui([&] { ran = true; }) ? 1 : 0;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    engine().switchOff();  // no message is pumped: the switch alone releases the worker
    worker.join();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(later, 0);
    test::pumpFor(100);
    EXPECT_FALSE(ran);
}

TEST_F(OneMessageWindow, ATimerKeepsTicksAcrossAnEngineReset) {
    THITimer before(TimerSettings{.Interval = 10, .Enabled = true, .AutoStop = 0});
    link(before.tick, rec, 0);
    engine().reset();
    engine().start();
    THITimer after(TimerSettings{.Interval = 10, .Enabled = true, .AutoStop = 0});
    link(after.tick, rec, 1);
    // The new engine has a window of its own; the old one lives on with its timer.
    EXPECT_EQ(messageWindowsOfThisThread(), 2);
    EXPECT_TRUE(test::pumpUntil([&] { return rec.count(0) >= 2 && rec.count(1) >= 2; }));
}

}  // namespace
}  // namespace citrelle
