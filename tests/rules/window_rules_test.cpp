// Font heights, scaling to a DPI, docking, the progress fill, keeping a window on screen and the timer count.
#include <gtest/gtest.h>

#include <climits>

#include "core/window_rules.h"

namespace citrelle {
namespace {

TEST(FontPixelHeight, TruncatesTowardZero) {
    struct Case {
        int points, dpi, height;
    };
    const Case cases[] = {
        {8, 96, -11},   // 804 / 72 = 11.17
        {10, 96, -13},  // 996 / 72 = 13.83: truncated, not rounded
        {12, 96, -16},
        {12, 120, -20},  // 1476 / 72 = 20.5
        {9, 144, -18},
        {0, 96, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(fontPixelHeight(c.points, c.dpi), c.height) << c.points << "@" << c.dpi;
}

TEST(ScaleToDpi, RoundsHalfAwayFromZeroAndComesBack) {
    struct Case {
        int design, dpi, pixels;
    };
    const Case cases[] = {
        {85, 96, 85},   {85, 192, 170},  {85, 144, 128},  // 127.5 rounds up
        {1, 144, 2},    {3, 120, 4},     {0, 144, 0},     // 3.75
        {-1, 144, -2},  {-5, 120, -6},                    // off-screen positions round the same way outward
        {19, 72, 14},                                     // 14.25: a screen below 96 DPI
        {2000000, 480, 10000000},                         // no overflow on the way
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scaleToDpi(c.design, c.dpi), c.pixels) << c.design << "@" << c.dpi;
        // Going up from design pixels and back loses nothing.
        if (c.dpi >= kDesignDpi) {
            EXPECT_EQ(designFromDpi(c.pixels, c.dpi), c.design) << c.design << "@" << c.dpi;
        }
    }
    EXPECT_EQ(designFromDpi(128, 0), 128);  // no DPI known: pixels as they are
}

// Neighbours that touch in design pixels (the tabs, the buttons of a strip)
// still touch when scaled, where scaling width and left apart leaves gaps.
TEST(ScaleRect, ScalesEdgesSoNeighboursStillTouch) {
    const Rect first{1, 1, 86, 21}, second{86, 1, 171, 21};
    for (int dpi : {96, 120, 144, 168, 192}) {
        const Rect a = scaleRect(first, dpi), b = scaleRect(second, dpi);
        EXPECT_EQ(a.right, b.left) << dpi;
        EXPECT_EQ(a.top, b.top) << dpi;
        EXPECT_NEAR(a.width(), 85.0 * dpi / 96, 1.0) << dpi;
    }
    EXPECT_EQ(scaleRect(first, 144), (Rect{2, 2, 129, 32}));
    EXPECT_EQ(scaleRect(first, 192), (Rect{2, 2, 172, 42}));
}

Rect sized(int w, int h) { return {0, 0, w, h}; }

// The main window's strips: a view filling the rest (created first), a toolbar
// on top, the progress bar and the navigation bar along the bottom.
TEST(DockLayout, MainWindowStripsAtTwoSizes) {
    const std::vector<DockItem> items = {
        {align::Client, sized(627, 527)},
        {align::Top, sized(627, 43)},
        {align::Bottom, sized(627, 10)},
        {align::Bottom, sized(627, 44)},
        {align::None, {45, 25, 46, 26}},
    };
    struct Case {
        int w, h;
        std::vector<Rect> expected;
    };
    const Case cases[] = {
        {627, 537, {{0, 43, 627, 483}, {0, 0, 627, 43}, {0, 527, 627, 537}, {0, 483, 627, 527}, {45, 25, 46, 26}}},
        {900, 700, {{0, 43, 900, 646}, {0, 0, 900, 43}, {0, 690, 900, 700}, {0, 646, 900, 690}, {45, 25, 46, 26}}},
    };
    for (const Case& c : cases) EXPECT_EQ(dockLayout(sized(c.w, c.h), items), c.expected) << c.w << "x" << c.h;
}

TEST(DockLayout, LeftRightKeepWidthAndHiddenTakeNoRoom) {
    const std::vector<DockItem> items = {
        {align::Left, sized(85, 10)},
        {align::Client, sized(10, 10)},
        {align::Bottom, sized(10, 21)},
        {align::Right, sized(192, 10)},
        {align::Top, {0, 0, 50, 30}, false},
    };
    const std::vector<Rect> expected = {
        {1, 1, 86, 320},    // full free height: the strip docks later
        {86, 1, 336, 299},  // what is left after every docked sibling
        {86, 299, 528, 320},
        {336, 1, 528, 299},
        {0, 0, 50, 30},     // hidden: untouched, no room taken
    };
    EXPECT_EQ(dockLayout({1, 1, 528, 320}, items), expected);
}

TEST(DockLayout, StripsLargerThanTheAreaLeaveNoClientRoom) {
    const std::vector<DockItem> items = {
        {align::Top, sized(10, 80)},
        {align::Bottom, sized(10, 80)},
        {align::Client, sized(10, 10)},
    };
    std::vector<Rect> out = dockLayout(sized(100, 100), items);
    EXPECT_EQ(out[0], (Rect{0, 0, 100, 80}));
    EXPECT_EQ(out[1], (Rect{0, 20, 100, 100}));
    EXPECT_EQ(out[2].height(), 0);
}

TEST(ProgressFill, IntegerShareClampedToTheBar) {
    struct Case {
        int width;
        std::int32_t position, max;
        int fill;
    };
    const Case cases[] = {
        {627, 0, 100, 0},      {627, 12, 100, 75},    // 625 * 12 / 100 = 75
        {627, 7, 100, 43},     {627, 100, 100, 625},  {627, 120, 100, 625},
        {627, -5, 100, 0},     {627, 1, 100, 6},      {627, 50, 0, 0},  // no range: empty
        {627, INT_MAX, 100, 625},                     // no overflow on the way
        {627, INT_MAX, INT_MAX, 625},
        {1, 50, 100, 0},       {0, 50, 100, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(progressFill(c.width, c.position, c.max), c.fill) << c.width << " " << c.position << "/" << c.max;
    }
    // A frame of two pixels at 192 DPI: the bar 1254 wide fills 1250.
    EXPECT_EQ(progressFill(1254, 12, 100, 2), 150);
    EXPECT_EQ(progressFill(1254, 100, 100, 2), 1250);
    EXPECT_EQ(progressFill(3, 100, 100, 2), 0);
}

TEST(PullOnto, MovesIntoTheWorkArea) {
    const Rect work{0, 0, 1024, 738};
    struct Case {
        Rect in, out;
    };
    const Case cases[] = {
        {{5000, 5000, 5635, 5570}, {389, 168, 1024, 738}},
        {{-3000, -900, -2365, -330}, {0, 0, 635, 570}},
        {{100, 100, 735, 670}, {100, 100, 735, 670}},
        {{-50, 10, 2000, 900}, {0, 0, 2050, 890}},  // larger than the area: top-left corner
    };
    for (const Case& c : cases) EXPECT_EQ(pullOnto(c.in, work), c.out);
}

TEST(TimerCount, StopsAfterAutoStopTicks) {
    TimerCount t(3, true);
    int ticks = 0;
    bool stopped = false;
    for (int i = 0; i < 10 && !stopped; ++i) {
        if (!t.beginTick()) break;
        ++ticks;
        stopped = t.endTick();
    }
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(t.running());
    EXPECT_FALSE(t.beginTick());  // no tick while stopped
}

TEST(TimerCount, StartResetsTheCountAndArmsOnlyAStoppedTimer) {
    TimerCount t(2);
    EXPECT_FALSE(t.beginTick());
    EXPECT_TRUE(t.start());
    ASSERT_TRUE(t.beginTick());
    EXPECT_FALSE(t.endTick());
    EXPECT_FALSE(t.start());  // already running: its interval goes on
    EXPECT_EQ(t.count(), 2);
    ASSERT_TRUE(t.beginTick());
    EXPECT_FALSE(t.endTick());
    ASSERT_TRUE(t.beginTick());
    EXPECT_TRUE(t.endTick());
    EXPECT_TRUE(t.start());  // stopped: arm again
}

TEST(TimerCount, StartInsideATickGivesAFullCount) {
    TimerCount t(1, true);
    ASSERT_TRUE(t.beginTick());
    EXPECT_FALSE(t.start());
    EXPECT_FALSE(t.endTick());  // the new count is not spent by the tick that restarted it
    ASSERT_TRUE(t.beginTick());
    EXPECT_TRUE(t.endTick());
}

TEST(TimerCount, TickDuringATickIsDropped) {
    TimerCount t(0, true);
    ASSERT_TRUE(t.beginTick());
    EXPECT_FALSE(t.beginTick());
    EXPECT_FALSE(t.endTick());
    EXPECT_TRUE(t.beginTick());  // AutoStop 0: never stops
    EXPECT_FALSE(t.endTick());
    EXPECT_TRUE(t.running());
}

}  // namespace
}  // namespace citrelle
