// Each page loader on its own, with a stand-in for the root's page buffer, against
// the local quote site: what it sends out of its ports, in order, step by step.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/container.h"
#include "core/kinds/memory.h"
#include "core/win/file_io.h"
#include "core/win/http_get.h"
#include "quotes/abyss_page_loader.h"
#include "quotes/approved_page_loader.h"
#include "tests/page_loaders/three_quotes.h"
#include "tests/support/elements.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/recording_side_effects.h"
#include "tests/support/temp_folder.h"
#include "tests/support/win/quote_site.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {

using Loader = PageLoaderPorts;
using test::QuoteSite;

// The root's page buffer as the loader sees it: `load` takes the page file (or
// the page a test puts in its place), `settext` the cleaned text, data output
// `text` gives the text back.
class PageBuffer : public Element {
public:
    std::string file;
    std::string replacement;  // when set, what `load` takes instead of the file
    std::string text;
    int loads = 0;

    void work(std::uint16_t port, TData& d) override {
        if (port == 0) {
            text = toText(d);
        } else {
            ++loads;
            text = !replacement.empty() ? replacement : readWholeFile(file).value_or("");
        }
    }
    void get(std::uint16_t, TData& out) override { out = TData::of(text); }
};


const std::string kAbyssLoading = "Идет подгрузка бездны...";
const std::string kApprovedLoading = "Идет подгрузка аппрувира...";
const std::string kApprovedEnd = "Апрувир кончился";

class PageLoaderTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        base = site.start("--per-page 3 --data " + quotes.unixPath());
    }
    void TearDown() override {
        host.reset();
        EngineTest::TearDown();
    }

    // The approved loader or the abyss loader, with its source on display.
    void build(bool approved) {
        if (approved)
            buildLoader<ApprovedPageLoader>(Source::approved);
        else
            buildLoader<AbyssPageLoader>(Source::abyss);
    }
    template <class Kind>
    void buildLoader(std::int32_t shownSource) {
        host = std::make_unique<MultiElement>(hostFor<Loader>);
        const PageLoaderSettings settings{base, folder.name1251() + "\\", 20000, 16 * 1024 * 1024};
        loader = &host->create<Kind>(settings);
        buffer.file = settings.folder + Kind::kPageFile;
        source.answer = TData::of(shownSource);
        for (std::uint16_t out = 0; out < Loader::Out::count; ++out) link(host->outputs[out], recorders[out], out);
        link(host->outputs[Loader::Out::pageText], buffer, 0);
        link(host->outputs[Loader::Out::pageDownloaded], buffer, 1);
        link(host->dataInputs[Loader::Read::pageText], buffer);
        link(host->dataInputs[Loader::Read::source], source);
    }

    // What the loader sent since the last call: "text:A", "number:7", "progress:3>1", ...
    std::vector<std::string> sent() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    void press(std::uint16_t input) {
        TData d;
        host->work(input, d);
    }
    bool busy() {
        TData d;
        loader->transfer().get(THIHTTP_Get::Get::busy, d);
        return d.integer != 0;
    }
    int pageRequests() {
        int n = 0;
        for (const auto& r : site.requestLog()) n += r.path != "/forweb/index.php";
        return n;
    }
    // Waits until the running transfer's page has been read into the buffer
    // (busy ends just before the transfer's last report is handled).
    void arrive() {
        const int loads = buffer.loads;
        ASSERT_TRUE(test::pumpUntil([&] { return !busy() && buffer.loads > loads; }, 15000));
    }

    test::SharedTempFile quotes{test::kThreeQuotes};
    QuoteSite site;
    std::string base;
    test::TempFolder folder;
    test::RecordingSideEffects effects;
    std::vector<std::string> log;
    test::Recorder recorders[Loader::Out::count] = {
        test::Recorder("text", &log),     test::Recorder("number", &log),   test::Recorder("pageText"),
        test::Recorder("pageDownloaded"), test::Recorder("pageSize", &log), test::Recorder("progress", &log),
        test::Recorder("notice"),
    };
    PageBuffer buffer;
    test::Source source;
    std::unique_ptr<MultiElement> host;
    PageLoader* loader = nullptr;
};

enum class Press { Next, Previous, NextWhileSlow };
struct WalkStep {
    Press press;
    std::vector<std::string> now;      // sent before the press returns
    std::vector<std::string> arrival;  // sent when the page has arrived; empty: no fetch
};
struct Walk {
    const char* name;
    bool approved;
    std::vector<WalkStep> steps;
};

std::string sizeOfPage(const PageBuffer& b) {
    return "pageSize:" + std::to_string(readWholeFile(b.file).value_or("").size());
}

TEST_F(PageLoaderTest, WalksThroughThePageAndFetchesAgainBehindItsEnd) {
    const std::string abyssFetch[] = {"number:----", "text:" + kAbyssLoading};
    const Walk walks[] = {
        {"abyss", false,
         {
             {Press::Next, {abyssFetch[0], abyssFetch[1], "progress:0>0"}, {"number:7", "text:A", "progress:3>1"}},
             {Press::Next, {"number:8", "text:B", "progress:3>2"}, {}},
             {Press::Previous, {"number:7", "text:A", "progress:3>0"}, {}},
             // The first quote: previous does nothing at all.
             {Press::Previous, {}, {}},
             {Press::Next, {"number:8", "text:B", "progress:3>2"}, {}},
             {Press::Next, {"number:9", "text:C\r\nD", "progress:3>3"}, {}},
             {Press::Next, {abyssFetch[0], abyssFetch[1], "progress:3>3"}, {"number:7", "text:A", "progress:3>1"}},
             {Press::Previous, {}, {}},
             {Press::Next, {"number:8", "text:B", "progress:3>2"}, {}},
             {Press::Next, {"number:9", "text:C\r\nD", "progress:3>3"}, {}},
             // Previous while the next page loads steps back in the old page; the new
             // page then shows its first quote, and next its second.
             {Press::NextWhileSlow, {abyssFetch[0], abyssFetch[1], "progress:3>3"}, {}},
             {Press::Previous, {"number:8", "text:B", "progress:3>1"}, {"number:7", "text:A", "progress:3>0"}},
             {Press::Next, {"number:8", "text:B", "progress:3>2"}, {}},
         }},
        {"approved", true,
         {
             {Press::Next, {"text:" + kApprovedEnd, "number:----", "text:" + kApprovedLoading, "progress:0>0"},
              {"number:9", "text:C\r\nD", "progress:3>1"}},
             {Press::Next, {"number:8", "text:B", "progress:3>2"}, {}},
             {Press::Next, {"number:7", "text:A", "progress:3>3"}, {}},
             {Press::Previous, {"number:8", "text:B", "progress:3>1"}, {}},
             {Press::Next, {"number:7", "text:A", "progress:3>3"}, {}},
             {Press::Next, {"text:" + kApprovedEnd, "number:----", "text:" + kApprovedLoading, "progress:3>3"},
              {"number:9", "text:C\r\nD", "progress:3>1"}},
         }},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        build(walk.approved);
        const int requestsBefore = pageRequests();
        int fetches = 0;
        for (std::size_t i = 0; i < walk.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const WalkStep& step = walk.steps[i];
            if (step.press == Press::NextWhileSlow) site.setFault("delay", walk.approved ? "/" : "/abyss/", 1500);
            press(step.press == Press::Previous ? Loader::In::previous : Loader::In::next);
            EXPECT_EQ(sent(), step.now);
            fetches += std::ranges::count(step.now, std::string("number:----"));
            if (!step.arrival.empty()) {
                arrive();
                site.clearFaults();
                std::vector<std::string> expected{sizeOfPage(buffer)};
                expected.insert(expected.end(), step.arrival.begin(), step.arrival.end());
                EXPECT_EQ(sent(), expected);
            }
        }
        EXPECT_EQ(pageRequests() - requestsBefore, fetches);
        EXPECT_TRUE(effects.texts("messageBox").empty());
        host.reset();
    }
}

// Pages put in the buffer's place: what the two searches take from them.
TEST_F(PageLoaderTest, CutsTheQuotesOutOfThePageAsItStands) {
    const std::string abyssQuote = "\t<div class=\"q\">\r\n\t\t<div class=\"vote\">\r\n\t\t\t";
    const std::string abyssLinks = "\r\n\t\t\t\t\t\t[ <a href=\"/quote/1\">+</a> ]\r\n\t\t</div>\r\n\t\t<div>";
    const std::string searchBox =
        "\t<div id=\"quotes\">\t<div class=\"q\">\r\n\t\t<div class=\"vote\">\r\n\t\t\tПоиск\r\n\t\t</div>\r\n"
        "\t\t<div>\r\n\t\t\t<form action=\"/abyss\"><input type=\"text\" name=\"text\" value=\"\" style=\"width: "
        "90%\">\r\n\t\t\t<input type=\"submit\" value=\"Найти\"></form>\r\n\t\t</div>\r\n\t</div>\r\n";
    struct Case {
        const char* name;
        bool approved;
        std::string page;
        std::vector<std::string> shown;  // text and number of each quote, next after next
    };
    const Case cases[] = {
        {"the search box's form is dropped, the quotes are kept", false,
         searchBox + abyssQuote + "11" + abyssLinks + "first</div>\r\n" + abyssQuote + "12" + abyssLinks +
             "second</div>\r\n",
         {"number:11", "text:first", "number:12", "text:second"}},
        {"a text block holding only a line break is a quote", false,
         abyssQuote + "21" + abyssLinks + "\r\n</div>\r\n" + abyssQuote + "22" + abyssLinks + "x</div>\r\n",
         {"number:21", "text:\r\n", "number:22", "text:x"}},
        {"an empty number block keeps its place", false,
         abyssQuote + abyssLinks + "one</div>\r\n" + abyssQuote + "32" + abyssLinks + "two</div>\r\n",
         {"number:", "text:one", "number:32", "text:two"}},
        {"approved: a nested block ends at the first end marker", true,
         searchBox + "\t\t<div>outer \t\t<div>inner</div> tail</div>\r\n\t\t\t[<a href=\"/discuss/41\">обсудить</a>]\r\n",
         {"number:41", "text:outer \t\t<div>inner"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.approved);
        buffer.replacement = c.page;
        press(Loader::In::next);
        sent();
        arrive();
        // The arrival shows the first quote; next shows the others.
        std::vector<std::string> shown;
        for (;;) {
            for (const std::string& e : sent())
                if (e.starts_with("text:") || e.starts_with("number:")) shown.push_back(e);
            if (shown.size() >= c.shown.size()) break;
            press(Loader::In::next);
        }
        EXPECT_EQ(shown, c.shown);
        host.reset();
    }
}

}  // namespace
}  // namespace citrelle
