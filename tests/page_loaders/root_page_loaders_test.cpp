// The page loaders joined to the root, driven through the source tabs and the
// navigation bar against the local quote site: where their texts go, what
// their failures show, and the page files they keep.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/element.h"
#include "core/win/file_io.h"
#include "core/win/http_get.h"
#include "core/win/memo.h"
#include "core/win/rich_edit.h"
#include "core/win/progress_bar.h"
#include "panels/navigation_bar.h"
#include "quotes/abyss_page_loader.h"
#include "quotes/approved_page_loader.h"
#include "quotes/fetch_failure_texts.h"
#include "shell/root_container.h"
#include "tests/page_loaders/three_quotes.h"
#include "tests/support/recording_side_effects.h"
#include "tests/support/temp_folder.h"
#include "tests/support/win/quote_site.h"
#include "tests/support/win/window_helpers.h"
#include "toolbar/main_toolbar_ports.h"

namespace citrelle {
namespace {

using test::pumpUntil;
using Loader = PageLoaderPorts;
using Toolbar = MainToolbarPorts;


const std::string kRandomLoading = "Загрузка цитаты, подождите.......";

std::string failureText(THIHTTP_Get::Failure reason) {
    for (const FetchFailureText& f : kFetchFailureTexts)
        if (f.reason == static_cast<std::int32_t>(reason)) return std::string(f.text);
    return {};
}

class RootPageLoaders : public ::testing::Test {
protected:
    void SetUp() override {
        engine().reset();
        base = site->start("--per-page 3 --data " + quotes.unixPath());
    }
    void TearDown() override {
        root.reset();
        engine().reset();
    }

    // Builds the root and waits for its start-up random quote (or the failed
    // attempt), so that nothing of the random source arrives later.
    void startRoot(int pageIdleTimeoutMs = 20000) {
        ProgramSettings s;
        s.siteUrl = base;
        s.pageFolder = pages.name1251() + "\\";
        s.pageIdleTimeoutMs = pageIdleTimeoutMs;
        s.pageMaxSize = 1024 * 1024;
        root = std::make_unique<RootContainer>(s);
        engine().start();
        ASSERT_TRUE(pumpUntil([&] { return (shown() != kRandomLoading || !site) && idle(); }, 15000));
        test::pumpFor(100);
    }

    PageLoader& loader(MultiElement& host) { return static_cast<PageLoader&>(*host.child()); }
    bool idle() {
        for (MultiElement* host : {&root->abyssLoader(), &root->approvedLoader()}) {
            TData d;
            loader(*host).transfer().get(THIHTTP_Get::Get::busy, d);
            if (d.integer != 0) return false;
        }
        TData d;
        root->randomTransfer().get(THIHTTP_Get::Get::busy, d);
        return d.integer == 0;
    }
    std::string shown() { return root->quoteView().windowText(); }
    std::string number() {
        TData d;
        root->navigationBar().get(NavigationBar::Get::currentNumber, d);
        return toText(d);
    }
    int requests(const std::string& path) {
        int n = 0;
        for (const auto& r : site->requestLog()) n += r.path == path;
        return n;
    }
    void fireOutput(Output& out, TData d = {}) { fire(out, d); }
    void abyssTab() { fireOutput(root->mainToolbar().outputs[Toolbar::Out::abyssTab]); }
    void randomTab() { fireOutput(root->mainToolbar().outputs[Toolbar::Out::randomTab]); }
    void approvedTab() { fireOutput(root->mainToolbar().outputs[Toolbar::Out::approvedTab], TData::of(2)); }
    void next() { fireOutput(root->navigationBar().outputs[NavigationBar::Out::next]); }
    void previous() { fireOutput(root->navigationBar().outputs[NavigationBar::Out::previous]); }
    // Waits until no transfer runs and the view shows `text` (busy ends just
    // before a transfer's last report is handled).
    void settleOn(const std::string& text) {
        ASSERT_TRUE(pumpUntil([&] { return idle() && shown() == text; }, 15000)) << shown();
    }
    std::string bufferText(THIRichEdit& buffer) {
        TData d;
        buffer.get(THIRichEdit::Get::text, d);
        return toText(d);
    }
    std::optional<std::string> pageFile(const char* name) { return readWholeFile(pages.name1251(name)); }

    test::SharedTempFile quotes{test::kThreeQuotes};
    std::unique_ptr<test::QuoteSite> site = std::make_unique<test::QuoteSite>();
    std::string base;
    test::TempFolder pages;
    test::RecordingSideEffects effects;
    std::unique_ptr<RootContainer> root;
};

TEST_F(RootPageLoaders, TabsShowTheirPagesEachFromAFileOfItsOwn) {
    startRoot();
    abyssTab();
    EXPECT_EQ(shown(), "Идет подгрузка бездны...");
    EXPECT_EQ(number(), "----");
    settleOn("A");
    EXPECT_EQ(number(), "7");
    EXPECT_EQ(root->progressBar().position(), 4);  // 3>1, four times
    next();
    EXPECT_EQ(shown(), "B");
    EXPECT_EQ(root->progressBar().position(), 8);

    approvedTab();
    settleOn("C\r\nD");
    EXPECT_EQ(number(), "9");
    EXPECT_EQ(root->progressBar().position(), 1);  // 3>1, as it is

    // Each page in its own file, and its buffer holds it cleaned.
    const auto abyssPage = pageFile(AbyssPageLoader::kPageFile);
    const auto approvedPage = pageFile(ApprovedPageLoader::kPageFile);
    ASSERT_TRUE(abyssPage && approvedPage);
    EXPECT_NE(abyssPage->find("[ <a href=\"/quote/7/rulez\""), std::string::npos);
    EXPECT_NE(approvedPage->find("/discuss/9"), std::string::npos);
    EXPECT_EQ(approvedPage->find("/quote/7/rulez"), std::string::npos);

    // Back on the abyss, next goes on where it was.
    abyssTab();
    EXPECT_EQ(shown(), "C\r\nD");
    EXPECT_EQ(requests("/abyss/"), 1);
    EXPECT_EQ(requests("/"), 1);
    EXPECT_TRUE(effects.texts("messageBox").empty());
}

TEST_F(RootPageLoaders, APageArrivingWhileAnotherSourceIsShownIsKeptNotShown) {
    startRoot();
    site->setFault("delay", "/abyss/", 1500);
    abyssTab();
    EXPECT_EQ(shown(), "Идет подгрузка бездны...");
    randomTab();
    ASSERT_TRUE(pumpUntil([&] { return idle() && !bufferText(root->abyssBuffer()).empty(); }, 15000));
    test::pumpFor(100);
    EXPECT_EQ(requests("/abyss/"), 1);
    // The view still shows the last random quote, and the bar has not moved.
    int randomNumber = 0;
    for (const auto& r : site->requestLog())
        if (r.path == "/forweb/index.php" && !r.quotes.empty()) randomNumber = r.quotes[0];
    const std::map<int, std::string> texts{{7, "A"}, {8, "B"}, {9, "C\r\nD"}};
    ASSERT_TRUE(texts.contains(randomNumber));
    EXPECT_EQ(shown(), texts.at(randomNumber));
    EXPECT_EQ(number(), std::to_string(randomNumber));
    EXPECT_EQ(root->progressBar().position(), 0);

    // The page is there: the abyss shows its first quote without another request.
    abyssTab();
    EXPECT_EQ(shown(), "A");
    EXPECT_EQ(number(), "7");
    EXPECT_EQ(requests("/abyss/"), 1);
}

// The failures of both loaders: what the view shows, one request per press and
// no other, the page held before kept, and the next press trying again. A
// site that cannot be reached serves the page kept instead, from its start.
TEST_F(RootPageLoaders, AFetchWithoutQuotesSaysWhyAndWaitsForTheNextPress) {
    using F = THIHTTP_Get::Failure;
    struct Case {
        const char* fault;
        int ms;
        std::string shown;  // empty: the first quote of the page kept, served from the cache
        bool pageKept;      // the transfer failed, so the page file is the last good one
    };
    const Case cases[] = {
        {"error", 0, failureText(F::SiteError), true},
        {"stall", 4000, {}, true},
        {"drop", 0, {}, true},
        {"huge", 0, failureText(F::TooLarge), true},
        {"nomarkers", 0, std::string(kNoQuoteInAnswerText), false},
        {"empty", 0, std::string(kNoQuoteInAnswerText), false},
    };
    struct Source {
        const char* name;
        const char* path;
        const char* file;
        const char* first;
        const char* firstNumber;
        bool approved;
    };
    const Source sources[] = {
        {"abyss", "/abyss/", AbyssPageLoader::kPageFile, "A", "7", false},
        {"approved", "/", ApprovedPageLoader::kPageFile, "C\r\nD", "9", true},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        root.reset();
        engine().reset();
        // A stall is given up after a second.
        startRoot(1000);
        source.approved ? approvedTab() : abyssTab();
        settleOn(source.first);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.fault);
            // To the end of the page: the next press fetches.
            next();
            next();
            const auto goodPage = pageFile(source.file);
            const int before = requests(source.path);
            site->setFault(c.fault, source.path, c.ms);
            next();
            const bool fromCache = c.shown.empty();
            settleOn(fromCache ? source.first : c.shown);
            test::pumpFor(300);
            EXPECT_EQ(shown(), fromCache ? source.first : c.shown);
            EXPECT_EQ(number(), fromCache ? source.firstNumber : "----");
            EXPECT_EQ(requests(source.path), before + 1);
            EXPECT_EQ(pageFile(source.file) == goodPage, c.pageKept);

            // The next press tries again (past the page served from the cache, when it was).
            site->clearFaults();
            if (fromCache) {
                next();
                next();
            }
            next();
            settleOn(source.first);
            EXPECT_EQ(requests(source.path), before + 2);
        }
    }
    EXPECT_TRUE(effects.texts("messageBox").empty());
}

TEST_F(RootPageLoaders, AnUnreachableSiteSaysSoOnEachPress) {
    site.reset();
    base = "http://127.0.0.1:1";
    startRoot();
    const std::string unreachable = failureText(THIHTTP_Get::Failure::Unreachable);
    for (const bool approved : {false, true}) {
        SCOPED_TRACE(approved ? "approved" : "abyss");
        approved ? approvedTab() : abyssTab();
        settleOn(unreachable);
        EXPECT_EQ(number(), "----");
        // No fetch of its own follows: the view keeps saying so.
        test::pumpFor(300);
        EXPECT_TRUE(idle());
        next();
        EXPECT_FALSE(idle());
        settleOn(unreachable);
    }
    EXPECT_FALSE(pageFile(AbyssPageLoader::kPageFile));
    EXPECT_TRUE(effects.texts("messageBox").empty());
}

// What the entity chains make of a loader's text.
TEST_F(RootPageLoaders, EntitiesAreDecodedWithTheirSemicolons) {
    startRoot();
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"&lt;Вася&gt; &quot;да&quot;", "<Вася> \"да\""},
        {"&amp;lt;", "&lt;"},
        {"&amp;amp; &amp;#39;", "&amp; &#39;"},
        {"&copy;&reg;", "©®"},
        {"&lt &gt &quot &copy&reg &amp", "< > \" © ® &amp"},
        {"&#39;x&#x2014;&#X41;&#1046;", "'x—AЖ"},
        // References to characters Windows-1251 lacks, to NUL, or without their end stay.
        {"&#x4E2D; &#0; &#39 &#; &#x;", "&#x4E2D; &#0; &#39 &#; &#x;"},
    };
    for (MultiElement* host : {&root->abyssLoader(), &root->approvedLoader()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            fireOutput(host->outputs[Loader::Out::text], TData::of(c.text));
            EXPECT_EQ(shown(), c.shown);
        }
    }
}

}  // namespace
}  // namespace citrelle
