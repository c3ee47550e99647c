// The timer in a real message loop: its count, its restart rule and dropped ticks.
#include <gtest/gtest.h>

#include "core/win/timer.h"
#include "tests/support/elements.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {

class TimerTest : public test::EngineTest {
protected:
    test::Recorder rec;

    void wire(THITimer& t) {
        link(t.tick, rec, 0);
        link(t.stopped, rec, 1);
    }
    static void start(THITimer& t) {
        TData d;
        t.work(THITimer::In::start, d);
    }
};

TEST_F(TimerTest, NotEnabledWaitsForStart) {
    THITimer timer(TimerSettings{.Interval = 10, .Enabled = false, .AutoStop = 1});
    wire(timer);
    test::pumpFor(100);
    EXPECT_TRUE(rec.seen.empty());
    start(timer);
    ASSERT_TRUE(test::pumpUntil([&] { return rec.count(1) == 1; }));
    EXPECT_EQ(rec.count(0), 1u);
    // Stopped for good: no further ticks.
    test::pumpFor(100);
    EXPECT_EQ(rec.count(0), 1u);
}

TEST_F(TimerTest, StartInsideATickResetsTheCount) {
    THITimer timer(TimerSettings{.Interval = 10, .Enabled = true, .AutoStop = 2});
    wire(timer);
    rec.onWork = [&](std::uint16_t port, TData&) {
        if (port == 0 && rec.count(0) == 1) start(timer);
    };
    ASSERT_TRUE(test::pumpUntil([&] { return rec.count(1) == 1; }));
    EXPECT_EQ(rec.count(0), 3u);  // one, then a fresh count of two
    // The stop comes after the last tick.
    EXPECT_EQ(rec.seen.back().first, 1);
}

// Each start of a running timer would push its tick away if it restarted the
// interval; starting more often than the interval must still let it tick.
TEST_F(TimerTest, StartingARunningTimerKeepsItsInterval) {
    THITimer timer(TimerSettings{.Interval = 200, .Enabled = false, .AutoStop = 0});
    wire(timer);
    start(timer);
    const ULONGLONG end = GetTickCount64() + 1500;
    while (GetTickCount64() < end && rec.count(0) == 0) {
        test::pumpFor(50);
        start(timer);
    }
    EXPECT_GE(rec.count(0), 1u);
}

TEST_F(TimerTest, TickWhileTheLastIsHandledIsDropped) {
    THITimer timer(TimerSettings{.Interval = 10, .Enabled = true, .AutoStop = 0});
    wire(timer);
    int depth = 0, deepest = 0;
    rec.onWork = [&](std::uint16_t port, TData&) {
        if (port != 0) return;
        ++depth;
        deepest = std::max(deepest, depth);
        if (rec.count(0) == 1) test::pumpFor(150);  // a chain that runs a message loop, like a message box
        --depth;
    };
    ASSERT_TRUE(test::pumpUntil([&] { return rec.count(0) >= 3; }));
    EXPECT_EQ(deepest, 1);
}

TEST_F(TimerTest, EngineOffMakesTicksSilent) {
    THITimer timer(TimerSettings{.Interval = 10, .Enabled = true, .AutoStop = 0});
    wire(timer);
    engine().switchOff();
    test::pumpFor(100);
    EXPECT_TRUE(rec.seen.empty());
}

}  // namespace
}  // namespace citrelle
