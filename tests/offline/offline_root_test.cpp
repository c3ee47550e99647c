// Reading offline and copying a quote, through the root against the local
// quote site: quotes served from the per-user cache with the notice in the
// header when the site cannot be reached, live quotes again when it can, the
// offline message against what the site gave, a damaged cache file discarded,
// and the quote on display put on the clipboard.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <set>
#include <string>

#include "core/codepage.h"
#include "core/element.h"
#include "core/win/clipboard.h"
#include "core/win/file_io.h"
#include "core/win/http_get.h"
#include "core/win/label.h"
#include "core/win/main_form.h"
#include "core/win/memo.h"
#include "core/win/net.h"
#include "core/win/popup_menu.h"
#include "panels/header_panel.h"
#include "panels/navigation_bar.h"
#include "quotes/fetch_failure_texts.h"
#include "quotes/quote_cache.h"
#include "shell/root_container.h"
#include "shell/root_units.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_side_effects.h"
#include "tests/support/win/keyboard.h"
#include "tests/support/win/quote_site.h"
#include "tests/support/win/window_helpers.h"
#include "toolbar/main_toolbar_ports.h"

namespace citrelle {
namespace {

using test::pumpUntil;
using Toolbar = MainToolbarPorts;

const std::string kNoticeStart = "Цитаты из кэша от ";
const std::string kRandomLoading = "Загрузка цитаты, подождите.......";
const std::string kOfflineText = "Нет сети \"Интернет\".....";
// Nothing listens on port 1: a site that cannot be reached.
const std::string kNoSite = "http://127.0.0.1:1";
// The random script picks among them; the abyss lists them newest first, three to a page.
const char* const kQuotes = "== 11\nOne\n== 12\nTwo\n== 13\nThree\n";

std::string failureText(THIHTTP_Get::Failure reason) {
    for (const FetchFailureText& t : kFetchFailureTexts)
        if (t.reason == static_cast<std::int32_t>(reason)) return std::string(t.text);
    return {};
}

std::string randomQuotesFile() {
    return userCacheFolder() + "random-quotes.txt";
}

RandomQuoteCache cachedRandomQuotes() {
    const std::optional<std::string> file = readWholeFile(randomQuotesFile());
    RandomQuoteCache::Parsed parsed = RandomQuoteCache::parse(file.value_or(""));
    return parsed.cache.value_or(RandomQuoteCache{});
}

// Stands between the root's connectivity check and what the root joined to it:
// the check's own answers are dropped, and the test says when it finds no network.
class HeldCheck : public Element {
public:
    explicit HeldCheck(THINET& check) : joined_(check.result) { link(check.result, *this); }
    void findsNoNetwork() {
        TData no = TData::of(0);
        fire(joined_, no);
    }
    void work(std::uint16_t, TData&) override {}

private:
    Output joined_;
};

class Offline : public ::testing::Test {
protected:
    void SetUp() override { engine().reset(); }
    void TearDown() override {
        root.reset();
        engine().reset();
    }

    void startSite() { base = site.start("--per-page 3 --seed 5 --data " + quotes.unixPath()); }
    // A new session of the program on `siteUrl`, its start-up quote (or failure) arrived.
    void startRoot(const std::string& siteUrl) {
        makeRoot(siteUrl);
        engine().start();
        settle();
    }
    // A new session of the program on `siteUrl`, not started yet.
    void makeRoot(const std::string& siteUrl) {
        root.reset();
        engine().reset();
        ProgramSettings s;
        s.siteUrl = siteUrl;
        s.homeUrl = siteUrl + "/";
        s.updateUrl = siteUrl + "/ver.txt";
        s.idleTimeoutMs = 3000;
        s.pageIdleTimeoutMs = 3000;
        root = std::make_unique<RootContainer>(s);
    }

    // Puts `bytes` in the cache file. The session before is closed first: it
    // writes the file off the GUI thread, and may not be done yet.
    void writeCacheFile(const std::string& bytes) {
        root.reset();
        ASSERT_TRUE(makeFolder(userCacheFolder()));
        ASSERT_TRUE(writeWholeFile(randomQuotesFile(), bytes));
    }

    // Waits until no transfer of the root runs and the view shows no loading message.
    void settle() {
        const auto quiet = [&] {
            TData d;
            root->randomTransfer().get(THIHTTP_Get::Get::busy, d);
            const std::string text = view();
            return d.integer == 0 && text != kRandomLoading && text.find("подгрузка") == std::string::npos;
        };
        ASSERT_TRUE(pumpUntil(quiet, 15000)) << view();
        test::pumpFor(100);
    }
    std::string view() { return root->quoteView().windowText(); }
    std::string notice() {
        return static_cast<HeaderPanel&>(*root->headerPanel().child()).notice().windowText();
    }
    std::string number() {
        TData d;
        root->navigationBar().get(NavigationBar::Get::currentNumber, d);
        return toText(d);
    }
    void press(Output& out, TData d = {}) {
        fire(out, d);
        settle();
    }
    void next() { press(root->navigationBar().outputs[NavigationBar::Out::next]); }
    // The quote-number link clicked.
    void openQuotePage() { press(root->navigationBar().outputs[NavigationBar::Out::openQuotePage]); }
    void abyssTab() { press(root->mainToolbar().outputs[Toolbar::Out::abyssTab]); }
    // "Копировать" in the tray menu.
    void trayCopy() {
        TData item = TData::of(Tray::Item::copy);
        fire(root->trayMenu().chosen, item);
    }
    // The number and the text of the quote on display, and the header's notice.
    std::string onDisplay() { return number() + " " + view() + " | " + notice(); }
    std::string live(const std::string& numberAndText) { return numberAndText + " | "; }
    bool fromCache() { return notice().starts_with(kNoticeStart); }

    test::RecordingSideEffects effects;
    test::SharedTempFile quotes{kQuotes};
    test::QuoteSite site;
    std::string base;
    std::unique_ptr<RootContainer> root;
    // Goes after the root, which TearDown destroys first.
    std::unique_ptr<HeldCheck> check;
};

const std::set<std::string> kRandomQuotes = {"11 One", "12 Two", "13 Three"};

// The check answers some time after the start-up fetch has shown its loading
// message: before or after the site. Only the loading message gives way to
// the offline message; a quote, cached or live, gives way to nothing.
TEST_F(Offline, TheOfflineMessageReplacesOnlyTheLoadingMessage) {
    enum class Ends { live, cached, failure, offline };
    struct Case {
        const char* name;
        bool cached;      // a quote kept by an earlier session
        bool siteUp;
        bool checkFirst;  // the check answers before the site does
        Ends ends;        // what the view shows in the end
    };
    const Case cases[] = {
        {"a live quote, then the check", false, true, false, Ends::live},
        {"the check, then a live quote", false, true, true, Ends::live},
        {"a failure, then the check", false, false, false, Ends::failure},
        {"the check, then a failure", false, false, true, Ends::offline},
        {"a cached quote, then the check", true, false, false, Ends::cached},
        {"the check, then a cached quote", true, false, true, Ends::cached},
    };
    startSite();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RandomQuoteCache cache;
        if (c.cached) cache.add({"42", "Сохранённая", 1797343500});
        ASSERT_NO_FATAL_FAILURE(writeCacheFile(cache.serialize()));
        makeRoot(c.siteUp ? base : kNoSite);
        check = std::make_unique<HeldCheck>(root->connectivity());
        engine().start();
        // No report of the site has reached the GUI thread yet.
        ASSERT_EQ(view(), kRandomLoading);
        if (c.checkFirst) {
            check->findsNoNetwork();
            EXPECT_EQ(view(), kOfflineText);
        }
        settle();
        if (!c.checkFirst) check->findsNoNetwork();
        switch (c.ends) {
        case Ends::live:
            EXPECT_TRUE(kRandomQuotes.contains(number() + " " + view())) << onDisplay();
            EXPECT_EQ(notice(), "");
            break;
        case Ends::cached:
            EXPECT_EQ(number() + " " + view(), "42 Сохранённая");
            EXPECT_TRUE(fromCache()) << notice();
            break;
        case Ends::failure:
            EXPECT_EQ(view(), failureText(THIHTTP_Get::Failure::Unreachable));
            break;
        case Ends::offline:
            EXPECT_EQ(view(), kOfflineText);
            break;
        }
    }
}

TEST_F(Offline, RandomQuotesComeFromTheCacheWhileTheSiteCannotBeReached) {
    startSite();
    startRoot(base);
    EXPECT_EQ(notice(), "");
    // Live quotes until the cache holds at least two.
    for (int i = 0; i < 20 && cachedRandomQuotes().quotes().size() < 2; ++i) next();
    ASSERT_GE(cachedRandomQuotes().quotes().size(), 2u);
    EXPECT_TRUE(kRandomQuotes.contains(number() + " " + view()));
    EXPECT_EQ(notice(), "");

    // The connection drops: cached quotes, never the same twice in a row, with the notice.
    site.setFault("drop", "/forweb/index.php");
    std::string last = number() + " " + view();
    for (int i = 0; i < 4; ++i) {
        next();
        const std::string now = number() + " " + view();
        EXPECT_TRUE(kRandomQuotes.contains(now)) << now;
        EXPECT_NE(now, last);
        EXPECT_TRUE(fromCache()) << notice();
        last = now;
    }

    // The site is back: live quotes, no notice.
    site.clearFaults();
    next();
    EXPECT_TRUE(kRandomQuotes.contains(number() + " " + view())) << onDisplay();
    EXPECT_EQ(notice(), "");

    // A later session that cannot reach the site at all starts with a cached quote.
    startRoot(kNoSite);
    EXPECT_TRUE(kRandomQuotes.contains(number() + " " + view())) << onDisplay();
    EXPECT_TRUE(fromCache()) << notice();
    EXPECT_TRUE(effects.texts("messageBox").empty());
}

TEST_F(Offline, WithNothingCachedASiteThatCannotBeReachedIsToldAsBefore) {
    using Failure = THIHTTP_Get::Failure;
    struct Case {
        const char* fault;
        int ms;
        Failure told;
    };
    const Case cases[] = {{"drop", 0, Failure::Dropped}, {"stall", 4000, Failure::TimedOut}};
    startSite();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        site.setFault(c.fault, "/forweb/index.php", c.ms);
        startRoot(base);
        EXPECT_EQ(view(), failureText(c.told));
        EXPECT_EQ(notice(), "");
        site.clearFaults();
    }
    startRoot(kNoSite);
    abyssTab();
    EXPECT_EQ(view(), failureText(Failure::Unreachable));
}

TEST_F(Offline, TheNoticeTellsWhenTheCachedQuoteArrived) {
    RandomQuoteCache cache;
    // 15.12.2026 14:05 UTC; the notice tells it in the user's time zone, which is the same here.
    cache.add({"42", "Сохранённая", 1797343500});
    ASSERT_NO_FATAL_FAILURE(writeCacheFile(cache.serialize()));
    TIME_ZONE_INFORMATION zone{};
    const bool utc = GetTimeZoneInformation(&zone) != TIME_ZONE_ID_INVALID && zone.Bias == 0 && zone.DaylightBias == 0;
    startRoot(kNoSite);
    EXPECT_EQ(number() + " " + view(), "42 Сохранённая");
    if (utc) EXPECT_EQ(notice(), kNoticeStart + "15.12.2026 14:05");
    else EXPECT_TRUE(fromCache()) << notice();
}

TEST_F(Offline, TheNumberLinkOpensThePageOfTheQuoteOnDisplay) {
    startSite();
    startRoot(base);
    for (int i = 0; i < 20 && cachedRandomQuotes().quotes().size() < 2; ++i) next();
    ASSERT_GE(cachedRandomQuotes().quotes().size(), 2u);
    openQuotePage();
    EXPECT_EQ(effects.texts("shellOpen"), std::vector<std::string>{base + "/quote/" + number()});

    // A cached quote other than the last live one: its own page, not the live one's.
    site.setFault("drop", "/forweb/index.php");
    const std::string lastLive = number();
    for (int i = 0; i < 20 && number() == lastLive; ++i) next();
    ASSERT_NE(number(), lastLive);
    ASSERT_TRUE(fromCache()) << notice();
    effects.calls.clear();
    openQuotePage();
    EXPECT_EQ(effects.texts("shellOpen"), std::vector<std::string>{base + "/quote/" + number()});

    // Live again: the live quote's page.
    site.clearFaults();
    next();
    ASSERT_EQ(notice(), "");
    effects.calls.clear();
    openQuotePage();
    EXPECT_EQ(effects.texts("shellOpen"), std::vector<std::string>{base + "/quote/" + number()});
}

TEST_F(Offline, ACachedQuoteOfASessionWithoutTheSiteOpensItsPageOrNothingWithoutANumber) {
    const struct {
        const char* number;
        std::vector<std::string> opened;
    } cases[] = {
        {"42", {kNoSite + "/quote/42"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        RandomQuoteCache cache;
        cache.add({c.number, "Сохранённая", 1797343500});
        ASSERT_NO_FATAL_FAILURE(writeCacheFile(cache.serialize()));
        startRoot(kNoSite);
        ASSERT_EQ(view(), "Сохранённая");
        effects.calls.clear();
        openQuotePage();
        EXPECT_EQ(effects.texts("shellOpen"), c.opened);
    }
}

TEST_F(Offline, ADamagedOrOversizedCacheFileIsDiscardedAndTheCacheStartsAfresh) {
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"not a cache file", "<html>nothing of ours</html>"},
        {"cut short", std::string(RandomQuoteCache::kHeader) + "#11 1765807500 400\r\nOne"},
        {"oversized", std::string(RandomQuoteCache::kHeader) + std::string(RandomQuoteCache::kMaxFileBytes, 'x')},
    };
    startSite();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(writeCacheFile(c.file));
        test::LogCapture log;
        startRoot(kNoSite);
        EXPECT_EQ(view(), failureText(THIHTTP_Get::Failure::Unreachable));
        EXPECT_EQ(notice(), "");
        EXPECT_EQ(log.count({"random-quotes.txt", "discarded"}), 1u);
        EXPECT_FALSE(readWholeFile(randomQuotesFile()));

        // Fresh: the next live quote is the only one kept.
        startRoot(base);
        ASSERT_TRUE(pumpUntil([] { return !cachedRandomQuotes().quotes().empty(); }, 5000));
        const RandomQuoteCache kept = cachedRandomQuotes();
        ASSERT_EQ(kept.quotes().size(), 1u);
        EXPECT_EQ(kept.quotes()[0].number + " " + kept.quotes()[0].text, number() + " " + view());
    }
}

TEST_F(Offline, TheAbyssServesItsLastPageWhileTheSiteCannotBeReached) {
    startSite();
    startRoot(base);
    abyssTab();
    EXPECT_EQ(onDisplay(), live("13 Three"));

    // Another session, without the site: the page kept, from its first quote, with the notice.
    startRoot(kNoSite);
    abyssTab();
    EXPECT_EQ(number() + " " + view(), "13 Three");
    EXPECT_TRUE(fromCache()) << notice();
    next();
    EXPECT_EQ(number() + " " + view(), "12 Two");
    EXPECT_TRUE(fromCache()) << notice();

    // Back on the site: past the page's end the page comes live again.
    startRoot(base);
    abyssTab();
    site.setFault("drop", "/abyss/");
    next();
    next();
    next();
    EXPECT_EQ(number() + " " + view(), "13 Three");
    EXPECT_TRUE(fromCache()) << notice();
    site.clearFaults();
    next();
    next();
    next();
    EXPECT_EQ(onDisplay(), live("13 Three"));
}

TEST_F(Offline, CtrlCAndTheTrayMenuCopyTheQuoteWithItsNumberAndPage) {
    startSite();
    startRoot(base);
    const std::string quote = view();
    ASSERT_TRUE(kRandomQuotes.contains(number() + " " + quote)) << onDisplay();
    const std::string copied = quote + "\r\n#" + number() + " " + base + "/quote/" + number();
    THIMainForm& form = root->mainForm();
    const HWND quoteView = root->quoteView().handle();
    const MSG ctrlC{quoteView, WM_KEYDOWN, 'C', 0, 0, {}};

    {
        const test::HeldKeys ctrl;
        ASSERT_TRUE(copyToClipboard(form.handle(), "before"));
        EXPECT_TRUE(form.takeShortcut(ctrlC));
        EXPECT_EQ(test::clipboardText(), copied);

        // A selection in the quote view is the view's own to copy.
        SendMessageW(quoteView, EM_SETSEL, 0, 2);
        EXPECT_FALSE(form.takeShortcut(ctrlC));
        SendMessageW(quoteView, EM_SETSEL, 0, 0);
        // Other keys, and C without Ctrl or with Shift too, are none of its business.
        EXPECT_FALSE(form.takeShortcut({quoteView, WM_KEYDOWN, 'V', 0, 0, {}}));
        EXPECT_FALSE(form.takeShortcut({quoteView, WM_KEYUP, 'C', 0, 0, {}}));
    }
    {
        const test::HeldKeys ctrlShift(true, true);
        EXPECT_FALSE(form.takeShortcut(ctrlC));
    }
    EXPECT_FALSE(form.takeShortcut(ctrlC));

    ASSERT_TRUE(copyToClipboard(form.handle(), "before"));
    trayCopy();
    EXPECT_EQ(test::clipboardText(), copied);

    // A message in the view is no quote: the clipboard keeps what it had.
    site.setFault("delay", "/forweb/index.php", 1500);
    TData none;
    fire(root->navigationBar().outputs[NavigationBar::Out::next], none);
    ASSERT_EQ(view(), kRandomLoading);
    ASSERT_TRUE(copyToClipboard(form.handle(), "before"));
    trayCopy();
    EXPECT_EQ(test::clipboardText(), "before");
    settle();
}

}  // namespace
}  // namespace citrelle
