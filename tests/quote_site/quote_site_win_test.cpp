// The QuoteSite helper under Wine: the native site starts, answers WinINet the way the
// program asks, takes faults, reports what it served and goes away with the helper.
#include <windows.h>
#include <wininet.h>
#include <winsock2.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/win/quote_site.h"

namespace citrelle::test {
namespace {

// Starts a real quote site for nearly every test and looks at it from outside, as the program
// would. A test passes its flags to start, fetches pages over WinINet from the base address that
// start returns, and then compares the answers with the site's own request log. A fetch that gets
// nowhere leaves status 0 and an empty body, so it fails the status checks. The test of the site's
// end uses a plain socket instead, since all it asks is whether the port still takes connections.
struct Fetched {
    DWORD status = 0;
    std::string body;
};

// The request the program makes: its user agent, always from the server, no automatic authentication.
Fetched fetch(const std::string& url) {
    Fetched out;
    HINTERNET session = InternetOpenA("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)",
                                      INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!session) return out;
    // An answer from the WinINet cache would not reach the site, and the request log would then
    // hold fewer entries than the tests count.
    HINTERNET request = InternetOpenUrlA(session, url.c_str(), nullptr, 0,
                                         INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_AUTH, 0);
    if (request) {
        DWORD size = sizeof out.status;
        // With the number flag the status arrives as a binary DWORD, not as text, so size must be
        // that of the DWORD.
        HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &out.status, &size, nullptr);
        char buf[1025];
        // The end of the body is a successful read of 0 bytes. A failed read also ends the loop
        // and keeps what had come so far.
        DWORD got = 0;
        while (InternetReadFile(request, buf, sizeof buf, &got) && got > 0) out.body.append(buf, got);
        InternetCloseHandle(request);
    }
    InternetCloseHandle(session);
    return out;
}

// The search for end begins after start, so an earlier end is passed over. A missing marker gives
// an empty string, just as adjacent markers do.
std::string between(const std::string& text, const std::string& start, const std::string& end) {
    const std::size_t s = text.find(start);
    if (s == std::string::npos) return {};
    const std::size_t e = text.find(end, s + start.size());
    if (e == std::string::npos) return {};
    return text.substr(s + start.size(), e - s - start.size());
}

bool portAnswers(int port) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<u_short>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    closesocket(s);
    WSACleanup();
    return ok;
}

TEST(QuoteSiteUnderWine, ServesTheRandomQuoteAndLogsItsNumber) {
    QuoteSite site;
    const std::string base = site.start("--seed 11");
    ASSERT_EQ(base.rfind("http://127.0.0.1:", 0), 0u);

    const Fetched answer = fetch(base + "/forweb/index.php");
    ASSERT_EQ(answer.status, 200u);
    const std::string number = between(answer.body, "\"" + base + "/quote/", "\">");
    ASSERT_FALSE(number.empty()) << answer.body;

    const auto log = site.requestLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].path, "/forweb/index.php");
    EXPECT_EQ(log[0].bytes, answer.body.size());
    ASSERT_EQ(log[0].quotes.size(), 1u);
    EXPECT_EQ(std::to_string(log[0].quotes[0]), number);
}

TEST(QuoteSiteUnderWine, FaultsApplyToTheirPathUntilCleared) {
    QuoteSite site;
    const std::string base = site.start("--per-page 3");

    site.setFault("error", "/abyss/");
    EXPECT_EQ(fetch(base + "/abyss/").status, 500u);
    EXPECT_EQ(fetch(base + "/").status, 200u);

    site.clearFaults();
    const Fetched page = fetch(base + "/abyss/");
    EXPECT_EQ(page.status, 200u);
    EXPECT_NE(page.body.find("\t<div id=\"quotes\">\t<div class=\"q\">"), std::string::npos);

    const auto log = site.requestLog();
    // The request answered with the fault is logged too, so the healed page is the third entry, at
    // index 2.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].path, "/abyss/");
    EXPECT_EQ(log[2].bytes, page.body.size());
    EXPECT_EQ(log[2].quotes.size(), 3u);
}

TEST(QuoteSiteUnderWine, PassesExtraFlagsToTheSite) {
    QuoteSite site;
    const std::string base = site.start("--version 2.5 --update-size 42 --update-url http://example.invalid/u");
    EXPECT_EQ(fetch(base + "/ver.txt").body.rfind("42>2.5>http://example.invalid/u>", 0), 0u);
}

TEST(QuoteSiteUnderWine, TheSiteEndsWithTheHelper) {
    // Declared outside the block because the helper is destroyed at the closing brace and the port
    // is still needed after it.
    int port = 0;
    {
        QuoteSite site;
        site.start();
        port = site.port();
        ASSERT_TRUE(portAnswers(port));
    }
    EXPECT_FALSE(portAnswers(port));
}

TEST(QuoteSiteUnderWine, ConvertsLinuxPathsToDriveZ) {
    EXPECT_EQ(QuoteSite::windowsPathOf("/a/b c/d"), L"Z:\\a\\b c\\d");
}

}  // namespace
}  // namespace citrelle::test
