// The traffic count of the root: what the quote site's answers add to the
// session and to the total kept in settings.ini beside the program, and the
// two texts the navigation bar shows.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "core/element.h"
#include "core/win/file_io.h"
#include "core/win/handles.h"
#include "core/win/label.h"
#include "panels/navigation_bar.h"
#include "quotes/page_loader_ports.h"
#include "shell/root_container.h"
#include "tests/support/log_capture.h"
#include "tests/support/win/quote_site.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {

using Loader = PageLoaderPorts;

const std::string kSettingsFile = programFolder() + "settings.ini";

class Traffic : public ::testing::Test {
protected:
    void SetUp() override {
        engine().reset();
        removeSettingsFile();
    }
    void TearDown() override {
        root.reset();
        engine().reset();
        removeSettingsFile();
    }

    static void removeSettingsFile() {
        const std::wstring name = wide(kSettingsFile);
        // The system may keep a profile it has read in memory: let it go before the file goes.
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, name.c_str());
        DeleteFileW(name.c_str());
        RemoveDirectoryW(name.c_str());
    }
    static void storeTotal(const std::string& value) {
        ASSERT_TRUE(writeWholeFile(kSettingsFile, "[program]\r\ntraffik_all=" + value + "\r\n"));
    }
    // The value of traffik_all as the file holds it; nothing without the file or the key.
    static std::optional<std::string> storedTotal() {
        const std::optional<std::string> text = readWholeFile(kSettingsFile);
        const std::string key = "traffik_all=";
        const std::size_t at = text ? text->find(key) : std::string::npos;
        if (at == std::string::npos) return std::nullopt;
        const std::size_t from = at + key.size();
        return text->substr(from, text->find_first_of("\r\n", from) - from);
    }

    // Builds and starts the root; without a site every request fails before its content.
    void startRoot(const std::string& siteUrl = "http://127.0.0.1:1") {
        ProgramSettings s;
        s.siteUrl = siteUrl;
        s.homeUrl = siteUrl + "/";
        s.updateUrl = siteUrl + "/ver.txt";
        root = std::make_unique<RootContainer>(s);
        engine().start();
    }
    void restartRoot() {
        root.reset();
        engine().reset();
        startRoot();
    }

    NavigationBar& bar() { return *static_cast<NavigationBar*>(root->navigationBar().child()); }
    std::string session() { return bar().sessionTraffic().caption(); }
    std::string total() { return bar().totalTraffic().caption(); }
    // The kilobytes the bar shows and the bytes the file holds.
    void expectCounts(const std::string& sessionKb, const std::string& totalKb, const std::string& stored) {
        EXPECT_EQ(session(), sessionKb + " Кб за сессию");
        EXPECT_EQ(total(), totalKb + " Кб всего");
        EXPECT_EQ(storedTotal(), stored);
    }

    void reportPage(MultiElement& loader, TData size) { fire(loader.outputs[Loader::Out::pageSize], size); }

    std::unique_ptr<RootContainer> root;
};

TEST_F(Traffic, FirstStartWritesAZeroTotal) {
    startRoot();
    expectCounts("0", "0", "0");
    const std::string file = readWholeFile(kSettingsFile).value_or("");
    EXPECT_NE(file.find("[program]"), std::string::npos) << file;
}

// Kilobytes are rounded to the nearest, ties to the even one.
TEST_F(Traffic, KilobytesRoundHalfToEven) {
    startRoot();
    struct Case {
        int added;
        int bytes;  // the session so far
        const char* kilobytes;
    };
    const Case cases[] = {
        {511, 511, "0"}, {1, 512, "0"}, {1024, 1536, "2"}, {1024, 2560, "2"}, {1024, 3584, "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        reportPage(root->abyssLoader(), TData::of(c.added));
        expectCounts(c.kilobytes, c.kilobytes, std::to_string(c.bytes));
    }
}

TEST_F(Traffic, PagesOfBothLoadersAddToTheStoredTotalWhichOutlivesTheSession) {
    storeTotal("1048576");
    startRoot();
    EXPECT_EQ(total(), "1024 Кб всего");
    reportPage(root->abyssLoader(), TData::of(10240));
    reportPage(root->approvedLoader(), TData::of(10240));
    expectCounts("20", "1044", "1069056");

    // The next run starts a new session on the kept total.
    restartRoot();
    expectCounts("0", "1044", "1069056");
}

// A loader that could not open its page reports NULL: nothing is added, but
// the texts are sent and the file is written all the same.
TEST_F(Traffic, NullReportAddsNothingAndStillRewritesTheTotal) {
    storeTotal("3072");
    startRoot();
    bar().sessionTraffic().setCaption("?");
    bar().totalTraffic().setCaption("?");
    removeSettingsFile();
    reportPage(root->approvedLoader(), TData());
    expectCounts("0", "3", "3072");
}

TEST_F(Traffic, TotalsPastTwoGigabytesStayExact) {
    storeTotal("4294967296");
    startRoot();
    EXPECT_EQ(total(), "4194304 Кб всего");
    EXPECT_EQ(storedTotal(), "4294967296");
    reportPage(root->abyssLoader(), TData::of(1024));
    EXPECT_EQ(total(), "4194305 Кб всего");
    EXPECT_EQ(storedTotal(), "4294968320");
}

// A stored total that is negative or no number counts as none and is replaced at once.
TEST_F(Traffic, UnusableStoredTotalsCountAsNone) {
    struct Case {
        const char* stored;
        const char* atStart;
        const char* afterOnePage;
    };
    const Case cases[] = {
        {"-5", "0", "2048"},
        {"-4294967296", "0", "2048"},
        {"abc", "0", "2048"},
        {"", "0", "2048"},
        {"3072kb", "3072", "5120"},  // leading digits count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        root.reset();
        engine().reset();
        storeTotal(c.stored);
        startRoot();
        EXPECT_EQ(storedTotal(), c.atStart);
        reportPage(root->abyssLoader(), TData::of(2048));
        EXPECT_EQ(storedTotal(), c.afterOnePage);
    }
}

// The settings file cannot be written (a folder has its name): the user is
// told nothing, the fault log is, and the next report writes again.
TEST_F(Traffic, RefusedWriteIsLoggedAndTriedAgainAtTheNextReport) {
    ASSERT_TRUE(CreateDirectoryW(wide(kSettingsFile).c_str(), nullptr));
    test::LogCapture log;
    startRoot();
    EXPECT_EQ(total(), "0 Кб всего");
    EXPECT_EQ(log.count({"THIini", "traffik_all=0", "settings.ini"}), 1u);

    reportPage(root->abyssLoader(), TData::of(1024));
    EXPECT_EQ(total(), "1 Кб всего");
    EXPECT_EQ(log.count({"THIini", "traffik_all=1024", "settings.ini"}), 1u);

    ASSERT_TRUE(RemoveDirectoryW(wide(kSettingsFile).c_str()));
    reportPage(root->abyssLoader(), TData::of(1024));
    EXPECT_EQ(storedTotal(), "2048");
    EXPECT_EQ(log.count({"THIini"}), 2u);
}

// The random answer counts once, with its whole body, however many pieces it came in.
TEST_F(Traffic, RandomAnswerCountsItsWholeBodyOnce) {
    test::QuoteSite site;
    const std::string base = site.start();
    site.setFault("size", "/forweb/index.php", 3000);  // three pieces of at most 1025 bytes
    startRoot(base);
    ASSERT_TRUE(test::pumpUntil([&] { return session() != "0 Кб за сессию"; }, 15000));
    test::pumpFor(200);
    expectCounts("3", "3", "3000");
    int answers = 0;
    for (const auto& r : site.requestLog()) {
        if (r.path != "/forweb/index.php") continue;
        ++answers;
        EXPECT_EQ(r.bytes, 3000u);
    }
    EXPECT_EQ(answers, 1);
}

}  // namespace
}  // namespace citrelle
