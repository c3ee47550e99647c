// The quote-added notice over the quote view and the favourites: raised for
// one timer interval, not prolonged by a second show.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/win/label.h"
#include "core/win/panel.h"
#include "core/win/timer.h"
#include "favourites/favourites_store.h"
#include "favourites/quote_added_notice.h"
#include "tests/support/win/window_fixtures.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {

using Clock = std::chrono::steady_clock;

class QuoteAddedNoticeTest : public test::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // In the root's order: the notice first, then what it must stay behind.
        noticeHost = std::make_unique<MultiElement>(hostFor<QuoteAddedNotice>);
        notice = &noticeHost->create<QuoteAddedNotice>(*form);
        favouritesHost = std::make_unique<MultiElement>(hostFor<FavouritesStore>);
        favourites = &favouritesHost->create<FavouritesStore>(*form, std::string());
        quoteView = std::make_unique<test::TestPanel>(*form, WinSettings{.Align = align::Client});
        test::pump();
    }
    void TearDown() override {
        quoteView.reset();
        favouritesHost.reset();
        noticeHost.reset();
        PanelTest::TearDown();
    }

    HWND top() { return GetWindow(form->handle(), GW_CHILD); }
    bool noticeUp() { return top() == notice->panel().handle(); }
    void show() {
        TData d;
        noticeHost->work(QuoteAddedNotice::In::show, d);
    }
    // Milliseconds from `since` until the notice went down again.
    long long downAfter(Clock::time_point since) {
        EXPECT_TRUE(test::pumpUntil([&] { return !noticeUp(); }, 5000));
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
    }

    std::unique_ptr<MultiElement> noticeHost, favouritesHost;
    QuoteAddedNotice* notice = nullptr;
    FavouritesStore* favourites = nullptr;
    std::unique_ptr<test::TestPanel> quoteView;
};

TEST_F(QuoteAddedNoticeTest, StartsBehindTheQuoteViewAndSaysItsText) {
    EXPECT_EQ(notice->panelIfMade(), nullptr) << "no windows before the notice is needed";
    EXPECT_FALSE(noticeUp());
    EXPECT_TRUE(IsWindowVisible(notice->panel().handle()));
    EXPECT_EQ(notice->label().caption(), "Цитата добавлена");
    EXPECT_EQ(test::rectInParent(notice->panel().handle()).left, 50);
}

TEST_F(QuoteAddedNoticeTest, IsUpForOneIntervalThenGoesBehindAgain) {
    const auto pressed = Clock::now();
    show();
    EXPECT_TRUE(noticeUp());
    EXPECT_TRUE(notice->timer().running());
    const long long shown = downAfter(pressed);
    EXPECT_GE(shown, QuoteAddedNotice::kShownMs - 50);
    // Behind the quote view again, not merely somewhere below the top.
    EXPECT_EQ(GetWindow(notice->panel().handle(), GW_HWNDNEXT), nullptr);
    EXPECT_FALSE(notice->timer().running());
}

TEST_F(QuoteAddedNoticeTest, ASecondShowLateInTheIntervalDoesNotProlongIt) {
    // The second show comes as late in the first interval as the notice is still up;
    // a machine too busy to show it again in time gets another try.
    Clock::time_point second;
    for (int attempt = 0; attempt < 3 && second == Clock::time_point(); ++attempt) {
        const auto first = Clock::now();
        show();
        const auto late = first + std::chrono::milliseconds(QuoteAddedNotice::kShownMs * 4 / 5);
        test::pumpUntil([&] { return Clock::now() >= late || !noticeUp(); }, QuoteAddedNotice::kShownMs * 2);
        if (noticeUp()) {
            second = Clock::now();
            show();
        } else {
            downAfter(first);
        }
    }
    ASSERT_NE(second, Clock::time_point()) << "the notice was never still up for a second show";
    // A timer never ticks early: restarted, it would keep the notice up for at
    // least a whole interval after the second show.
    EXPECT_LT(downAfter(second), QuoteAddedNotice::kShownMs);
}

TEST_F(QuoteAddedNoticeTest, ComesUpAboveTheFavouritesToo) {
    TData d;
    favouritesHost->work(FavouritesStore::In::toggle, d);
    ASSERT_EQ(top(), favourites->panel().handle());
    show();
    EXPECT_TRUE(noticeUp());
    downAfter(Clock::now());
    EXPECT_EQ(top(), favourites->panel().handle());
}

// Where the notice and its siblings lie while it is up and after it went down:
// the panel's and the label's rectangles, and the main window's children from
// the top of the stacking order down.
struct NoticeLayout {
    std::array<LONG, 4> panel{}, label{};
    std::vector<std::string> up, down;
    bool operator==(const NoticeLayout&) const = default;
};

class NoticeLayoutTest : public test::PanelTest {
protected:
    static std::array<LONG, 4> corners(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

    // Builds the notice and its siblings in the root's order; `madeAtStart`
    // makes the notice's windows at once, as the notice made them before it
    // made them on first need, else the first show makes them.
    NoticeLayout layoutAfterFirstShow(bool madeAtStart) {
        auto noticeHost = std::make_unique<MultiElement>(hostFor<QuoteAddedNotice>);
        auto& notice = noticeHost->create<QuoteAddedNotice>(*form);
        if (madeAtStart) notice.panel();
        auto favouritesHost = std::make_unique<MultiElement>(hostFor<FavouritesStore>);
        auto& favourites = favouritesHost->create<FavouritesStore>(*form, std::string());
        favourites.panel();
        auto quoteView = std::make_unique<test::TestPanel>(*form, WinSettings{.Align = align::Client});
        auto strip = std::make_unique<test::TestPanel>(*form, WinSettings{.Height = 24, .Align = align::Top});
        test::pump();

        auto order = [&] {
            std::vector<std::string> names;
            for (HWND w = GetWindow(form->handle(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
                if (notice.panelIfMade() && w == notice.panelIfMade()->handle()) names.push_back("notice");
                else if (w == favourites.panel().handle()) names.push_back("favourites");
                else if (w == quoteView->handle()) names.push_back("quote view");
                else if (w == strip->handle()) names.push_back("strip");
                else names.push_back("other");
            }
            return names;
        };
        NoticeLayout layout;
        TData d;
        noticeHost->work(QuoteAddedNotice::In::show, d);
        layout.panel = corners(test::rectInParent(notice.panel().handle()));
        layout.label = corners(test::rectInParent(notice.label().handle()));
        layout.up = order();
        EXPECT_TRUE(test::pumpUntil([&] { return !notice.timer().running(); }, 5000));
        layout.down = order();

        strip.reset();
        quoteView.reset();
        favouritesHost.reset();
        noticeHost.reset();
        return layout;
    }
};

TEST_F(NoticeLayoutTest, MadeOnFirstShowItLiesAsIfMadeAtStart) {
    const NoticeLayout atStart = layoutAfterFirstShow(true);
    const NoticeLayout onFirstShow = layoutAfterFirstShow(false);
    EXPECT_EQ(onFirstShow.panel, atStart.panel);
    EXPECT_EQ(onFirstShow.label, atStart.label);
    EXPECT_EQ(onFirstShow.up, atStart.up);
    EXPECT_EQ(onFirstShow.down, atStart.down);
    // And where that is: over everything while up, behind everything after.
    EXPECT_EQ(atStart.panel, (std::array<LONG, 4>{50, 115, 318, 155}));
    EXPECT_EQ(atStart.up, (std::vector<std::string>{"notice", "strip", "quote view", "favourites"}));
    EXPECT_EQ(atStart.down, (std::vector<std::string>{"strip", "quote view", "favourites", "notice"}));
}

}  // namespace
}  // namespace citrelle
