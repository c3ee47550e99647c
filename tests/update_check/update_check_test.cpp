// The update check against the local quote site's "/ver.txt": when a box is
// shown, with which text and buttons, what Yes opens, and that the transfer's
// worker is free while the box is up.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "core/container.h"
#include "core/win/http_get.h"
#include "panels/update_check.h"
#include "tests/support/win/quote_site.h"
#include "tests/support/win/window_fixtures.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {


// Runs the update check over a table of version file bodies and compares the recorded side effects
// with the expected box and opened address. Each run goes through the fixture: it writes the body,
// builds a new host and check, starts it and pumps messages until the transfer is idle. One site
// serves the whole suite, while the host and check are replaced on every run. A last test swaps
// the recorder for a box that blocks, to see whether the transfer ends meanwhile.
std::string updateMessage(const std::string& size, const std::string& version, const std::string& address,
                          const std::string& whatsNew) {
    // The fields go in verbatim, so a size of "%5%4" has to show up in the box as exactly that.
    return "На сервере появилось обновление до версии " + version + "\r\nРазмер обновления: " + size +
           " Кб.\r\nВы используете версию 2.0\r\nЧто нового в новой версии:\r\n" + whatsNew +
           "\r\nПерейти по этой ссылке для обновления?:\r\n" + address;
}

class UpdateCheckTest : public test::PanelTest {
protected:
    static void SetUpTestSuite() {
        PanelTest::SetUpTestSuite();
        site = std::make_unique<test::QuoteSite>();
        site->start();
    }
    static void TearDownTestSuite() {
        // Stopped in reverse order of setup, before the base suite is taken down.
        site.reset();
        PanelTest::TearDownTestSuite();
    }

    // Runs one check against a version file holding `body`, until the
    // transfer has ended and the loop has had its turn.
    void runCheck(const std::string& body) {
        site->setVersionFile(body);
        runCheckOn(site->baseUrl() + "/ver.txt");
    }
    // Takes the whole URL, so a test can also aim the check at an address other than the site's.
    void runCheckOn(const std::string& url) {
        host = std::make_unique<MultiElement>(hostFor<UpdateCheck>);
        check = &host->create<UpdateCheck>(*form, UpdateCheckSettings{.url = url});
        TData start = TData::of("ignored");
        host->work(UpdateCheck::In::start, start);
        // A timeout here returns from this helper alone; the failure is recorded, but the calling
        // test carries on.
        ASSERT_TRUE(test::pumpUntil([&] { return !busy(); }, 10000));
        // The box comes from a 1 ms timer started before the transfer ended.
        test::pumpFor(200);
    }
    // Asks the current check's transfer for its state, so it may be called only after runCheckOn
    // has created a check.
    bool busy() {
        TData d;
        check->transfer().get(THIHTTP_Get::Get::busy, d);
        return d.integer != 0;
    }
    void TearDown() override {
        // The check was created with *form, so its host goes before the base class tears down.
        host.reset();
        PanelTest::TearDown();
    }

    static std::unique_ptr<test::QuoteSite> site;
    std::unique_ptr<MultiElement> host;
    // Points into the current host's element and is replaced along with it on each run.
    UpdateCheck* check = nullptr;
};

std::unique_ptr<test::QuoteSite> UpdateCheckTest::site;

TEST_F(UpdateCheckTest, ShowsTheBoxWhenTheVersionDiffersAndOpensTheAddressOnYes) {
    const unsigned offer = mb::YesNo | mb::IconQuestion;
    struct Case {
        const char* name;
        std::string body;
        int answer;
        // When this is empty the loop skips the remaining checks, so flags and opened don't
        // matter.
        std::string text;    // empty: no box
        unsigned flags;
        std::string opened;  // empty: nothing opened
    };
    const Case cases[] = {
        {"the running version", "150>2.0>http://u.example/c.zip>new", mb::IdYes, "", 0, ""},
        {"a trailing blank", "150>2.0 >http://u.example/c.zip>new", mb::IdNo,
         updateMessage("150", "2.0 ", "http://u.example/c.zip", "new"), offer, ""},
        {"written longer", "150>2.00>http://u.example/c.zip>new", mb::IdNo,
         updateMessage("150", "2.00", "http://u.example/c.zip", "new"), offer, ""},
        {"an older one, No", "99>1.9>http://u.example/c.zip>", mb::IdNo,
         updateMessage("99", "1.9", "http://u.example/c.zip", ""), offer, ""},
        {"Yes opens the address as written", "150>2.1>http://u.example/c.zip >new", mb::IdYes,
         updateMessage("150", "2.1", "http://u.example/c.zip ", "new"), offer, "http://u.example/c.zip "},
        {"two separators", "150>2.1>http://u.example/c.zip", mb::IdYes, "", 0, ""},
        {"five separators", "1>2.1>https://u.example/>a>b>c", mb::IdYes,
         updateMessage("1", "2.1", "https://u.example/", "a>b>c"), offer, "https://u.example/"},
        {"a trailing line break", "1>2.1>http://u.example/>new\r\n", mb::IdNo,
         updateMessage("1", "2.1", "http://u.example/", "new\r\n"), offer, ""},
        // Not a web address: told about, offered nothing.
        {"a local program", "1>2.1>C:\\windows\\notepad.exe>new", mb::IdOk,
         updateMessage("1", "2.1", "C:\\windows\\notepad.exe", "new"), mb::Ok | mb::IconQuestion, ""},
        {"a field holding tags", "%5%4>2.1>http://u.example/>new%1", mb::IdNo,
         updateMessage("%5%4", "2.1", "http://u.example/", "new%1"), offer, ""},
        {"empty fields", ">>>", mb::IdNo, updateMessage("", "", "", ""), mb::Ok | mb::IconQuestion, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder outlives a case, so without this calls[0] could be an earlier case's box.
        effects->calls.clear();
        effects->boxAnswers = {c.answer};
        runCheck(c.body);
        if (c.text.empty()) {
            EXPECT_TRUE(effects->calls.empty());
            continue;
        }
        // An ASSERT, because calls[0] is read next; failing it ends the test and the remaining
        // cases don't run.
        ASSERT_GE(effects->calls.size(), 1u);
        const test::SideEffectCall& box = effects->calls[0];
        EXPECT_EQ(box.kind, "messageBox");
        EXPECT_EQ(box.caption, "На сервере есть обновление");
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.flags, c.flags);
        EXPECT_EQ(box.owner, reinterpret_cast<std::uintptr_t>(form->handle()));
        EXPECT_EQ(effects->texts("shellOpen"),
                  c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
        // The total catches stray effects of any kind: one call for the box, plus one if an
        // address was opened.
        EXPECT_EQ(effects->calls.size(), c.opened.empty() ? 1u : 2u);
    }
}

TEST_F(UpdateCheckTest, EndsSilentlyWithoutAnAnswer) {
    runCheckOn("http://127.0.0.1:1/ver.txt");
    EXPECT_TRUE(effects->calls.empty());
}

// Side effects whose message box waits, without pumping, until the check's
// transfer has let go: a box shown inside the transfer's report would hold
// the worker and never see that.
class WaitingBox final : public SideEffects {
public:
    explicit WaitingBox(std::function<bool()> released) : released_(std::move(released)) {}
    int messageBox(std::uintptr_t, const std::string&, const std::string&, unsigned) override {
        // The deadline turns a transfer that never lets go into a failed expectation instead of a
        // hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!released_() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Asked again after the loop, which may have ended through the deadline, not the release.
        workerFree = released_();
        ++boxes;
        return mb::IdNo;
    }
    void shellOpen(const std::string&) override {}
    std::optional<std::string> saveDialog(const SaveDialogRequest&) override { return {}; }
    std::optional<FontInfo> fontDialog(std::uintptr_t, const FontInfo&) override { return {}; }

    int boxes = 0;
    bool workerFree = false;

private:
    std::function<bool()> released_;
};

TEST_F(UpdateCheckTest, TheBoxDoesNotHoldTheTransfersWorker) {
    // The lambda reads check only when the box calls it; at this point no check exists yet.
    WaitingBox box([&] { return !busy(); });
    installSideEffects(&box);
    runCheck("150>2.1>http://u.example/>new");
    // The box may already have come and gone while runCheck was pumping, in which case this holds
    // at once.
    ASSERT_TRUE(test::pumpUntil([&] { return box.boxes == 1; }));
    installSideEffects(effects.get());
    EXPECT_TRUE(box.workerFree);
}

}  // namespace
}  // namespace citrelle
