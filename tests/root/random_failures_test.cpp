// The random source against a misbehaving quote site: what the view says when
// no quote comes, how many requests a press makes, and that the next press
// after a failure fetches again.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/element.h"
#include "core/win/file_io.h"
#include "core/win/http_get.h"
#include "core/win/memo.h"
#include "panels/navigation_bar.h"
#include "quotes/fetch_failure_texts.h"
#include "quotes/quote_cache.h"
#include "shell/root_container.h"
#include "tests/support/recording_side_effects.h"
#include "tests/support/win/quote_site.h"
#include "tests/support/win/window_helpers.h"
#include "toolbar/main_toolbar_ports.h"

namespace citrelle {
namespace {

using test::pumpUntil;
using Failure = THIHTTP_Get::Failure;

const std::string kLoadingText = "Загрузка цитаты, подождите.......";
const std::string kOfflineText = "Нет сети \"Интернет\".....";
const std::string kNoQuoteText(kNoQuoteInAnswerText);
// The site's only quote.
const std::string kQuote = "The only quote";
const std::string kQuoteNumber = "7";
// Short for a test, yet far above the time the local site takes to answer.
constexpr int kIdleMs = 1500;
// How long a silent site stays silent: well past kIdleMs.
constexpr int kSilentMs = 3000;

std::string failureText(Failure reason) {
    for (const FetchFailureText& t : kFetchFailureTexts)
        if (t.reason == static_cast<std::int32_t>(reason)) return std::string(t.text);
    return "no text for reason " + std::to_string(static_cast<int>(reason));
}

bool isFailureText(const std::string& text) {
    for (const FetchFailureText& t : kFetchFailureTexts)
        if (text == t.text) return true;
    return text == kNoQuoteText;
}

// A port on 127.0.0.1 that refuses connections (bound, never listening)
// until the quote site is started on it: a site that is down, then healed.
class SiteOnClosedPort {
public:
    explicit SiteOnClosedPort(const test::SharedTempFile& quotes) : quotes_(quotes) {
        // The quote site's helper has started the socket library by now.
        socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int size = sizeof address;
        if (bind(socket_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SiteOnClosedPort() { closePort(); }
    SiteOnClosedPort(const SiteOnClosedPort&) = delete;
    SiteOnClosedPort& operator=(const SiteOnClosedPort&) = delete;

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Frees the port and starts the site on it, serving the one quote.
    void start() {
        closePort();
        site.start("--port " + std::to_string(port_) + " --data " + quotes_.unixPath());
    }
    int scriptRequests() {
        int n = 0;
        for (const auto& r : site.requestLog()) n += r.path == "/forweb/index.php";
        return n;
    }

    test::QuoteSite site;

private:
    void closePort() {
        if (socket_ != INVALID_SOCKET) closesocket(socket_);
        socket_ = INVALID_SOCKET;
    }

    const test::SharedTempFile& quotes_;
    SOCKET socket_ = INVALID_SOCKET;
    int port_ = 0;
};

class RandomFailures : public ::testing::Test {
protected:
    void SetUp() override {
        engine().reset();
        settings.idleTimeoutMs = kIdleMs;
    }
    void TearDown() override {
        root.reset();
        engine().reset();
    }

    void startRoot(const SiteOnClosedPort& on) {
        settings.siteUrl = on.baseUrl();
        settings.homeUrl = on.baseUrl() + "/";
        settings.updateUrl = on.baseUrl() + "/ver.txt";
        root = std::make_unique<RootContainer>(settings);
        engine().start();
    }

    std::string shown() { return root->quoteView().windowText(); }
    bool busy() {
        TData d;
        root->randomTransfer().get(THIHTTP_Get::Get::busy, d);
        return d.integer != 0;
    }
    // The random transfer has ended and the view shows `text`.
    bool endedShowing(const std::string& text) { return !busy() && shown() == text; }
    std::string number() {
        TData d;
        root->navigationBar().get(NavigationBar::Get::currentNumber, d);
        return toText(d);
    }
    // "Дальше >>>": the loading message and, unless one runs, a transfer.
    void next() {
        TData none;
        fire(root->navigationBar().outputs[NavigationBar::Out::next], none);
        EXPECT_EQ(shown(), kLoadingText);
    }
    void fireToolbar(std::uint16_t output) {
        TData none;
        fire(root->mainToolbar().outputs[output], none);
    }

    test::RecordingSideEffects effects;
    test::SharedTempFile quotes{"== " + kQuoteNumber + "\n" + kQuote + "\n"};
    ProgramSettings settings;
    std::unique_ptr<RootContainer> root;
};

TEST_F(RandomFailures, EachFaultIsToldAndTheNextPressFetchesAgain) {
    struct Case {
        const char* fault;  // the site's fault on the random script; none: the site is down
        int ms;
        std::string shown;
    };
    // The site starts only when the first row heals it. From then on the quote
    // is cached: a site that cannot be reached serves it again.
    const Case cases[] = {
        {nullptr, 0, failureText(Failure::Unreachable)},
        {"delay", kSilentMs, kQuote},  // not a byte for a while
        {"stall", kSilentMs, kQuote},  // the headers and half the body, then nothing
        {"error", 0, failureText(Failure::SiteError)},
        {"nomarkers", 0, kNoQuoteText},
        {"empty", 0, kNoQuoteText},
        {"drop", 0, kQuote},
        {"huge", 0, failureText(Failure::TooLarge)},  // 5 MB
        {"endless", 0, failureText(Failure::TooLarge)},
    };
    SiteOnClosedPort on(quotes);
    // The site trickles an endless answer at a few KB a second: a lower cap ends it in seconds.
    settings.maxAnswerBytes = 16 * 1024;
    startRoot(on);
    ASSERT_TRUE(pumpUntil([&] { return !busy(); }, 10000));  // the start-up fetch, from the site that is down

    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault ? c.fault : "down");
        const bool down = c.fault == nullptr;
        const int before = down ? 0 : on.scriptRequests();
        if (!down) on.site.setFault(c.fault, "/forweb/index.php", c.ms);
        next();
        ASSERT_TRUE(pumpUntil([&] { return endedShowing(c.shown); }, 20000)) << shown();

        // Heal the site. A silent site logs its request only when it answers at last.
        if (down) {
            on.start();
        } else {
            ASSERT_TRUE(pumpUntil([&] { return on.scriptRequests() > before; }, 10000));
            on.site.clearFaults();
        }
        test::pumpFor(200);
        EXPECT_EQ(on.scriptRequests(), before + (down ? 0 : 1));

        next();
        ASSERT_TRUE(pumpUntil([&] { return endedShowing(kQuote); }, 15000)) << shown();
        EXPECT_EQ(number(), kQuoteNumber);
        EXPECT_EQ(on.scriptRequests(), before + (down ? 1 : 2));
    }
}

// Choosing the abyss while a random quote loads stops it; whatever it then
// gives is no failure to tell.
TEST_F(RandomFailures, AStopTheUserAskedForIsNotTold) {
    SiteOnClosedPort on(quotes);
    on.start();
    startRoot(on);
    ASSERT_TRUE(pumpUntil([&] { return endedShowing(kQuote); }, 15000)) << shown();
    for (const char* fault : {"delay", "stall"}) {
        SCOPED_TRACE(fault);
        on.site.setFault(fault, "/forweb/index.php", kSilentMs);
        fireToolbar(MainToolbarPorts::Out::randomTab);
        test::pumpFor(300);
        ASSERT_TRUE(busy());
        fireToolbar(MainToolbarPorts::Out::abyssTab);
        ASSERT_TRUE(pumpUntil([&] { return !busy(); }, 10000));
        test::pumpFor(200);
        EXPECT_FALSE(isFailureText(shown())) << shown();
    }
}

// Back to the random quotes while the stopped transfer still runs: its end is
// the answer to this press, and a failure is told.
TEST_F(RandomFailures, AFailureAfterAStopIsToldWhenTheRandomQuoteIsAskedForAgain) {
    SiteOnClosedPort on(quotes);
    on.start();
    on.site.setFault("delay", "/forweb/index.php", kSilentMs);
    startRoot(on);
    test::pumpFor(300);
    fireToolbar(MainToolbarPorts::Out::abyssTab);
    fireToolbar(MainToolbarPorts::Out::randomTab);
    ASSERT_TRUE(busy());
    EXPECT_TRUE(pumpUntil([&] { return endedShowing(failureText(Failure::TimedOut)); }, 10000)) << shown();
    ASSERT_TRUE(pumpUntil([&] { return on.scriptRequests() > 0; }, 10000));
    test::pumpFor(200);
    EXPECT_EQ(on.scriptRequests(), 1);
}

TEST_F(RandomFailures, TheOfflineMessageStaysOverTheStartUpFailureButNotTheNext) {
    SiteOnClosedPort on(quotes);
    on.start();
    // The offline answer comes long before the transfer gives up.
    settings.idleTimeoutMs = 4000;
    settings.probeHost = "no-such-host.invalid";
    on.site.setFault("delay", "/forweb/index.php", 6000);
    startRoot(on);
    ASSERT_TRUE(pumpUntil([&] { return shown() == kOfflineText; }, 10000)) << shown();
    ASSERT_TRUE(pumpUntil([&] { return !busy(); }, 10000));
    test::pumpFor(200);
    EXPECT_EQ(shown(), kOfflineText);

    // A fetch the user asks for later tells its own failure.
    next();
    EXPECT_TRUE(pumpUntil([&] { return endedShowing(failureText(Failure::TimedOut)); }, 15000)) << shown();
}

// An https site whose certificate the system does not trust (the local site's
// TLS listener with a certificate of its own): the view tells so, which the
// user can act on, and no cached quote hides it as if the site were down.
TEST_F(RandomFailures, ACertificateTheSystemDoesNotTrustIsToldAsSuch) {
    RandomQuoteCache cache;
    cache.add({"42", "Сохранённая", 1797343500});
    ASSERT_TRUE(makeFolder(userCacheFolder()));
    ASSERT_TRUE(writeWholeFile(userCacheFolder() + "random-quotes.txt", cache.serialize()));
    test::QuoteSite site;
    const std::string tls = std::string(CITRELLE_TLS_DIR) + "/stranger-";
    settings.siteUrl = site.startWithTls(tls + "cert.pem", tls + "key.pem");
    root = std::make_unique<RootContainer>(settings);
    engine().start();
    EXPECT_TRUE(pumpUntil([&] { return endedShowing(failureText(Failure::Untrusted)); }, 15000)) << shown();
}

}  // namespace
}  // namespace citrelle
