// The local quote site, run as a real process and read with a real HTTP client. Its
// answers are checked with the program's own markers, cut out the way the program cuts
// them: blocks between a start and an end marker, left to right, never overlapping.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/codepage.h"
#include "tests/support/temp_folder.h"

namespace citrelle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// ---- The program's way of reading an answer --------------------------------------------

std::vector<std::string> blockFind(const std::string& text, const std::string& start, const std::string& end) {
    std::vector<std::string> blocks;
    // An empty string is found at any position. With both markers empty, the search would find
    // position 0 again and again and the loop would not end.
    if (start.empty() || end.empty()) return blocks;
    for (std::size_t s = text.find(start); s != std::string::npos;) {
        const std::size_t from = s + start.size();
        const std::size_t e = text.find(end, from);
        // A start without an end yields no block and stops the search, since no later start could
        // find an end either.
        if (e == std::string::npos) break;
        blocks.push_back(text.substr(from, e - from));
        // The search resumes behind the end marker. A second start inside a block is plain
        // content: with the markers "a" and "b", "aa1b a2b" gives "a1" and "2".
        s = text.find(start, e + end.size());
    }
    return blocks;
}

// Inserted text is stepped over and not searched again, so turning "&" into "&amp;" ends after one
// pass. The string to find must not be empty, or the loop would match without end.
std::string replaceAll(std::string text, const std::string& find, const std::string& with) {
    for (std::size_t p = text.find(find); p != std::string::npos; p = text.find(find, p + with.size()))
        text.replace(p, find.size(), with);
    return text;
}

// The page buffers give every line break back as CR LF.
std::string normaliseLineBreaks(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR takes a following LF with it, so the pair counts as one break, while a lone CR or
        // lone LF becomes a full pair. "a\r\r\nb" therefore has two breaks, and text that already
        // uses CR LF comes out unchanged.
        if (text[i] == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

// The markers, as the program holds them (narrow literals are Windows-1251).
const std::string kLinkStart = "<' + 'div id=\"b_q\"><' + 'a href=\"";
const std::string kLinkEnd = "\">";
const std::string kTextStart = "<' + '/span><' + 'br>";
// The closing small tag is part of the marker because two breaks in a row can also stand inside a
// quote: the blank line of quote 11 must not cut its text short.
const std::string kTextEnd = "<' + 'br><' + 'br><' + 'small>";
const std::string kSearchForm =
    "\r\n\t\t\t<form action=\"/abyss\"><input type=\"text\" name=\"text\" value=\"\" style=\"width: 90%\">\r\n"
    "\t\t\t<input type=\"submit\" value=\"Найти\"></form>\r\n\t\t";
const std::string kQuotesPiece = "\t<div id=\"quotes\">\t<div class=\"q\">";
// This marker and several others span a CR LF, so they match a page only after its line breaks are
// normalised.
const std::string kAbyssTextStart = "\t\t</div>\r\n\t\t<div>";
const std::string kAbyssNumberStart = "\t<div class=\"q\">\r\n\t\t<div class=\"vote\">\r\n\t\t\t";
const std::string kAbyssNumberEnd = "\r\n\t\t\t\t\t\t[ <a href=\"";
// The abyss text marker ends with these same characters, so this one also matches on an abyss
// page. Each page has to be cut with its own set of markers.
const std::string kApprovedTextStart = "\t\t<div>";
const std::string kApprovedNumberStart = "\t\t\t[<a href=\"/discuss/";
const std::string kApprovedNumberEnd = "\">обсудить</a>]";
const std::string kPageTextEnd = "</div>";

// The address holds a port known only once the site runs, so this marker cannot be a constant.
// With the opening quotation mark in front and "\">" as the end, the block between them is the
// bare number.
std::string numberStart(const std::string& base) {
    return "\"" + base + "/quote/";
}

// The random source's decoder: line breaks and three entities, the ampersand left alone.
std::string decodeRandomText(std::string text) {
    // Because "&amp;" is left alone, the order of the entities does not matter: "&amp;lt;"
    // contains no "&lt;" and passes through unchanged.
    text = replaceAll(text, "<' + 'br>", "\r\n");
    text = replaceAll(text, "<' + 'br />", "\r\n");
    text = replaceAll(text, "&gt;", ">");
    text = replaceAll(text, "&lt;", "<");
    return replaceAll(text, "&quot;", "\"");
}

// Text and number belong together by index alone. Dropping an empty text shortens just one of the
// lists, so their sizes must be compared before they are paired.
struct Page {
    std::vector<std::string> texts;
    std::vector<std::string> numbers;
};

// What a page loader makes of a page: the search box and the opening piece removed,
// empty text blocks dropped, every number block kept.
Page cutPage(const std::string& body, const std::string& textStart, const std::string& numberStart,
             const std::string& numberEnd) {
    // Normalising comes first, since the search form and the markers contain CR LF. The form goes
    // before the cutting, as it would otherwise be taken for a quote's text.
    std::string text = normaliseLineBreaks(body);
    text = replaceAll(text, kSearchForm, "");
    text = replaceAll(text, kQuotesPiece, "");
    Page page;
    for (std::string& block : blockFind(text, textStart, kPageTextEnd))
        if (!block.empty()) page.texts.push_back(std::move(block));
    // Numbers are cut from the same cleaned text, but in a pass of their own, so a missing number
    // does not disturb the texts.
    page.numbers = blockFind(text, numberStart, numberEnd);
    return page;
}

// These two wrappers bind the markers to a page and share one signature, which lets a test case
// carry the right one as a function pointer.
Page cutAbyss(const std::string& body) {
    return cutPage(body, kAbyssTextStart, kAbyssNumberStart, kAbyssNumberEnd);
}

Page cutApproved(const std::string& body) {
    return cutPage(body, kApprovedTextStart, kApprovedNumberStart, kApprovedNumberEnd);
}

// A full HTML decoding of a page text, to compare with the quote as written.
std::string decodePageText(std::string text) {
    // The ampersand is decoded last. Quote 10 contains a literal "&lt;", which travels as
    // "&amp;lt;": the earlier steps do not match it and the last one restores "&lt;". Decoded
    // first, it would end up as "<". Breaks become a bare LF, as in the test quotes.
    text = replaceAll(text, "<br>", "\n");
    text = replaceAll(text, "&lt;", "<");
    text = replaceAll(text, "&gt;", ">");
    text = replaceAll(text, "&quot;", "\"");
    return replaceAll(text, "&amp;", "&");
}

// ---- The site as a process ---------------------------------------------------------------

std::string readFile(const fs::path& path) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Owns one child process and the read end of its output pipe. pid_ is positive just as long as the
// child has not been reaped; waitExit and the destructor both depend on that. Copying is ruled out
// because two owners would kill the same process and close the same descriptor.
class SiteProcess {
public:
    // Starts the site on a free port with the given flags and waits for its port file.
    explicit SiteProcess(std::vector<std::string> flags) {
        portFile_ = dir_.path() / "port";
        // These defaults go in front of the test's flags, so a test can repeat a flag to override
        // it: the lifetime test passes its own value of 1 and counts on the later one winning.
        // Port 0 lets the system choose a free port, and the lifetime ends a site whose test died.
        flags.insert(flags.begin(), {"--port", "0", "--port-file", portFile_.string(), "--lifetime", "120"});
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe failed");
        pid_ = spawn(flags, out[1]);
        // The child has its own copy of the write end. The parent gives up its copy, or a read
        // from the pipe would not see the end of the output after the child has exited.
        close(out[1]);
        stdout_ = out[0];
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!fs::exists(portFile_)) {
            // A child that has already exited will not write the file, so the wait gives up at
            // once instead of using up its 20 seconds.
            if (std::chrono::steady_clock::now() > deadline || waitExit(0ms))
                throw std::runtime_error("the quote site did not start");
            std::this_thread::sleep_for(10ms);
        }
        // The number is read as soon as the file exists, so the site must make the file appear
        // with its content complete. The line break after the number stops stoi and does no harm.
        port_ = std::stoi(readFile(portFile_));
    }
    ~SiteProcess() {
        // Once waitExit has reaped the child, pid_ is -1, and kill with -1 would signal every
        // process the user may signal. The waitpid after the kill leaves no zombie behind.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(stdout_);
    }
    SiteProcess(const SiteProcess&) = delete;
    SiteProcess& operator=(const SiteProcess&) = delete;

    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const fs::path& portFile() const { return portFile_; }
    // Each call makes a separate client with its own connection. The read timeout is far above the
    // delays and stalls the tests ask for, so a slow answer does not pass for a failed one.
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(30s);
        return c;
    }
    // What the site printed so far, up to `bytes` bytes.
    std::string readStdout(std::size_t bytes) {
        std::string text(bytes, '\0');
        // One single read: it waits until something is printed or the output ends, then returns
        // what is there, which may be less than asked for. End of output and errors both give an
        // empty string.
        const ssize_t got = read(stdout_, text.data(), bytes);
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return text;
    }
    // The exit status once the process has ended within `limit`.
    std::optional<int> waitExit(std::chrono::milliseconds limit) {
        // A child can be reaped once. Later calls return the stored status instead of asking the
        // system about a process that no longer exists.
        if (pid_ <= 0) return exitStatus_;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // The check comes before the deadline, so even a limit of 0 ms looks at the process once,
        // as the constructor needs.
        do {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                // An end by a signal has no exit code and is reported as -1, which no test expects
                // as a good result.
                exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return exitStatus_;
            }
            std::this_thread::sleep_for(10ms);
        } while (std::chrono::steady_clock::now() < deadline);
        // No value means that the process is still running, which differs from each status a
        // finished one can give.
        return std::nullopt;
    }

    // Runs the site with exactly these arguments and returns its exit status.
    static int runToEnd(const std::vector<std::string>& args) {
        // With -1 the child keeps the test's own standard output. The wait below has no limit, so
        // the caller passes a short lifetime in case the site starts after all.
        const pid_t pid = spawn(args, -1);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static pid_t spawn(const std::vector<std::string>& args, int stdoutFd) {
        // Everything that allocates is done before the fork; the child then makes plain system
        // calls until it becomes the site. The pointers lead into bin and copy, which must live
        // until execv, and a null pointer has to close the list.
        std::vector<char*> argv;
        std::string bin = CITRELLE_QUOTESITE_BIN;
        argv.push_back(bin.data());
        // execv takes pointers to writable characters, and args is const, so the words are copied
        // first.
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            if (stdoutFd >= 0) dup2(stdoutFd, STDOUT_FILENO);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, STDERR_FILENO);
            execv(argv[0], argv.data());
            // Reached only if execv failed. _exit skips the exit handlers and buffered output the
            // child inherited from the test, and 127 stays distinct from the status 2 that the
            // refusal test looks for.
            _exit(127);
        }
        return pid;
    }

    // Members are destroyed after the destructor's body, so the folder outlives the running site
    // that writes into it.
    test::TempFolder dir_;
    fs::path portFile_;
    pid_t pid_ = -1;
    int stdout_ = -1;
    int port_ = 0;
    std::optional<int> exitStatus_;
};

// One answered request: the path, the bytes sent as body, and the numbers of the quotes it
// carried, in the order served.
struct LogLine {
    std::string path;
    std::size_t bytes;
    std::vector<std::string> quotes;
};

std::vector<LogLine> parseLog(const std::string& text) {
    std::vector<LogLine> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        LogLine l;
        std::string bytes, quotes;
        // The fields are separated by tabs and the numbers by commas: "/\t900\t7,8,9" gives the
        // path "/", 900 bytes and three quotes. An answer without quotes has no third field, which
        // leaves the list empty. A byte count that is no number makes stoull throw.
        std::getline(fields, l.path, '\t');
        std::getline(fields, bytes, '\t');
        std::getline(fields, quotes, '\t');
        l.bytes = std::stoull(bytes);
        std::istringstream q(quotes);
        for (std::string n; std::getline(q, n, ',');) l.quotes.push_back(n);
        lines.push_back(std::move(l));
    }
    return lines;
}

int setFault(httplib::Client& client, const std::string& mode, const std::string& path) {
    auto res = client.Get("/_control/fault", httplib::Params{{"mode", mode}, {"path", path}}, httplib::Headers{});
    // 0 stands for no answer at all, so it cannot be mistaken for an HTTP status. No length is
    // sent here; modes that need one are set with a request of their own.
    return res ? res->status : 0;
}

// Control requests are not logged, so reading the log does not change it and a test may do so
// after each answer.
std::vector<LogLine> requestLog(const SiteProcess& site) {
    auto res = site.client().Get("/_control/log");
    if (!res || res->status != 200) throw std::runtime_error("no log");
    return parseLog(res->body);
}

// ---- Fixture: a small quotes file with the characters that need care --------------------

struct TestQuote {
    int number;
    std::string text;  // Windows-1251, '\n' line breaks
};

// The numbers are consecutive and in ascending order, which the page tests rely on, and 12 is free
// to serve as an unknown quote. Quote 7 has both kinds of brackets and quotation marks, 10 an
// apostrophe and entities written out as text, and 11 a blank line inside the quote.
const std::vector<TestQuote> kQuotes = {
    {7, "<Вася> привет & \"пока\"\n<Петя> ну"},
    {8, "Короткая."},
    {9, "C\nD"},
    {10, "a > b, b < c, it's & more &amp; &lt;"},
    {11, "Строка\n\nпосле пустой строки"},
};

const TestQuote& quoteNumbered(const std::string& number) {
    for (const TestQuote& q : kQuotes)
        if (std::to_string(q.number) == number) return q;
    // An unknown number throws, so a wrongly cut number fails the test instead of being compared
    // with some other quote.
    throw std::runtime_error("no quote " + number);
}

class QuoteSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataFile_ = dir_.path() / "quotes.txt";
        std::ofstream out(dataFile_, std::ios::binary);
        out << "# test quotes\n\n";
        // The file is UTF-8 while the literals are Windows-1251, hence the conversion. A blank
        // line follows each quote, and quote 11 contains one as well, so the site must end a quote
        // at the next header and not at a blank line. The stream closes when SetUp returns, before
        // any site reads the file.
        for (const TestQuote& q : kQuotes) out << "== " << q.number << "\n" << cp1251ToUtf8(q.text) << "\n\n";
    }
    std::vector<std::string> flags(std::vector<std::string> more = {}) const {
        // Three per page with five quotes makes the second page run past the end of the list,
        // which the page tests need. The extra flags follow the defaults and can override them.
        std::vector<std::string> f = {"--data", dataFile_.string(), "--per-page", "3", "--seed", "1"};
        f.insert(f.end(), more.begin(), more.end());
        return f;
    }

    test::TempFolder dir_;
    fs::path dataFile_;
};

// ---- The random quote --------------------------------------------------------------------

TEST_F(QuoteSiteTest, RandomQuoteScriptGivesEveryQuoteToTheProgramsMarkers) {
    SiteProcess site(flags());
    auto client = site.client();
    std::vector<std::string> bodies;
    std::set<std::string> seen;
    // All the answers are fetched first and the log is read once afterwards. One client asks in
    // sequence, so log line i belongs to body i.
    for (int i = 0; i < 40; ++i) {
        auto res = client.Get("/forweb/index.php");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), "application/x-javascript; charset=windows-1251");
        bodies.push_back(res->body);
    }
    const auto log = requestLog(site);
    ASSERT_EQ(log.size(), bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const std::string& body = bodies[i];
        SCOPED_TRACE(body);
        ASSERT_EQ(log[i].quotes.size(), 1u);
        const std::string& number = log[i].quotes[0];
        seen.insert(number);
        EXPECT_EQ(log[i].bytes, body.size());

        EXPECT_EQ(blockFind(body, kLinkStart, kLinkEnd), std::vector<std::string>{site.base() + "/quote/" + number});
        EXPECT_EQ(blockFind(body, numberStart(site.base()), "\">"), std::vector<std::string>{number});
        const auto texts = blockFind(body, kTextStart, kTextEnd);
        ASSERT_EQ(texts.size(), 1u);
        // The program shows line breaks as CR LF and, like the real site, an ampersand stays "&amp;".
        std::string expected = replaceAll(replaceAll(quoteNumbered(number).text, "&", "&amp;"), "\n", "\r\n");
        // The text sits inside a JavaScript string, so an apostrophe arrives with a backslash that
        // the decoder leaves in place: "it's" is expected as "it\\'s". The brackets and quotation
        // marks need no such step, because the decoder restores them.
        EXPECT_EQ(decodeRandomText(texts[0]), replaceAll(expected, "'", "\\'"));
    }
    // The fixed seed makes the draws repeatable, so this check does not depend on luck from one
    // run to the next.
    EXPECT_EQ(seen.size(), kQuotes.size()) << "40 draws should reach all five quotes";
}

TEST_F(QuoteSiteTest, RandomQuoteLinksToTheAddressTheClientUsed) {
    SiteProcess site(flags());
    // The Host header names an address the site does not listen on. Finding it in the link shows
    // that the link is built from the request and not from the site's own port.
    auto res = site.client().Get("/forweb/index.php", {{"Host", "quotes.example:8314"}});
    ASSERT_TRUE(res);
    const auto numbers = blockFind(res->body, numberStart("http://quotes.example:8314"), "\">");
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0], requestLog(site).at(0).quotes.at(0));
}

TEST_F(QuoteSiteTest, TheSameSeedServesTheSameQuotes) {
    auto draw = [&](const std::string& seed) {
        // Each draw starts a new process, so both sequences begin at the seed. The numbers come
        // from the log, which spares the test from cutting them out of the answers.
        SiteProcess site(flags({"--seed", seed}));
        auto client = site.client();
        for (int i = 0; i < 10; ++i) client.Get("/forweb/index.php");
        std::vector<std::string> numbers;
        for (const LogLine& l : requestLog(site)) numbers.push_back(l.quotes.at(0));
        return numbers;
    };
    EXPECT_EQ(draw("42"), draw("42"));
}

// ---- The pages of quotes -----------------------------------------------------------------

struct PageCase {
    const char* path;
    Page (*cut)(const std::string&);
    std::vector<std::vector<std::string>> pages;  // numbers of successive requests
};

class PageTest : public QuoteSiteTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageTest, LoaderMarkersCutOutTheServedQuotesPageAfterPage) {
    const PageCase& c = GetParam();
    SiteProcess site(flags());
    auto client = site.client();
    // The site remembers its place between requests and wraps round at the end. With five quotes,
    // "/" gives 7, 8, 9, then 10, 11 and again 7, then 8, 9, 10; "/abyss/" walks the same ring
    // downwards from 11.
    for (std::size_t i = 0; i < c.pages.size(); ++i) {
        auto res = client.Get(c.path);
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=windows-1251");
        // Served with CR LF already: the page buffer's normalising changes nothing.
        EXPECT_EQ(normaliseLineBreaks(res->body), res->body);
        const Page page = c.cut(res->body);
        EXPECT_EQ(page.numbers, c.pages[i]);
        // This must stop the test on a mismatch, since the loop below uses one index for both
        // lists.
        ASSERT_EQ(page.texts.size(), c.pages[i].size());
        for (std::size_t k = 0; k < page.texts.size(); ++k)
            EXPECT_EQ(decodePageText(page.texts[k]), quoteNumbered(c.pages[i][k]).text);
        EXPECT_EQ(requestLog(site).back().quotes, c.pages[i]);
    }
}

// The last argument names the cases. Test names may hold only letters, digits and underscores, so
// the paths themselves cannot serve.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageTest,
    ::testing::Values(PageCase{"/abyss/", cutAbyss, {{"11", "10", "9"}, {"8", "7", "11"}, {"10", "9", "8"}}},
                      PageCase{"/", cutApproved, {{"7", "8", "9"}, {"10", "11", "7"}, {"8", "9", "10"}}}),
    [](const auto& info) { return std::string(info.param.path) == "/" ? "Approved" : "Abyss"; });

TEST_F(QuoteSiteTest, AnswersAreNeverCompressedWhateverTheClientAccepts) {
    // The program reads bytes as they come, and the request log counts the bytes sent.
    SiteProcess site(flags());
    auto client = site.client();
    for (const char* path : {"/", "/abyss/", "/forweb/index.php", "/ver.txt", "/quote/7", "/nothing"}) {
        auto res = client.Get(path, {{"Accept-Encoding", "gzip, deflate, br"}});
        ASSERT_TRUE(res) << path;
        EXPECT_FALSE(res->has_header("Content-Encoding")) << path;
        // The length header equals the size the client received, so the body was neither
        // compressed on the way nor unpacked by the client. The last path is an unknown one, which
        // puts the error answer under the same rule.
        EXPECT_EQ(res->get_header_value("Content-Length"), std::to_string(res->body.size())) << path;
    }
}

TEST_F(QuoteSiteTest, SearchBoxYieldsNoQuoteOnlyOnceCleaned) {
    // Left in, the search box's form is a text block of its own: the loaders rely on removing it.
    SiteProcess site(flags());
    auto res = site.client().Get("/abyss/");
    ASSERT_TRUE(res);
    const std::string raw = res->body;
    // Three quotes and the form make four text blocks, but only three numbers. Paired by index,
    // each text after the form would get the wrong number.
    EXPECT_EQ(blockFind(raw, kAbyssTextStart, kPageTextEnd).size(), 4u);
    EXPECT_EQ(blockFind(raw, kAbyssNumberStart, kAbyssNumberEnd).size(), 3u);
    EXPECT_EQ(cutAbyss(raw).texts.size(), 3u);
}

TEST_F(QuoteSiteTest, QuotePagesAndUnknownPaths) {
    SiteProcess site(flags());
    auto client = site.client();
    auto quote = client.Get("/quote/9");
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->status, 200);
    EXPECT_NE(quote->body.find("C<br>D"), std::string::npos);
    EXPECT_NE(quote->body.find("Цитата #9"), std::string::npos);
    // One path for each way to miss: a number not in the file, a word in place of a number, the
    // abyss page without its closing slash, and a path of no known kind.
    for (const char* path : {"/quote/12", "/quote/x", "/abyss", "/nothing/here"}) {
        auto res = client.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
    }
    const auto log = requestLog(site);
    // Refused requests are logged as well: one quote page and four misses make five lines. The
    // check also guards the two indexes below.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].quotes, std::vector<std::string>{"9"});
    EXPECT_EQ(log[4].path, "/nothing/here");
}

// ---- The version file --------------------------------------------------------------------

TEST_F(QuoteSiteTest, VersionFileDefaultsToTheRunningVersion) {
    SiteProcess site(flags());
    auto res = site.client().Get("/ver.txt");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=windows-1251");
    // Four fields separated by ">": size, version, address and news. Without flags, the address is
    // the site itself.
    EXPECT_EQ(res->body, "150>2.0>" + site.base() + "/>Новые цитаты, меньше ошибок.");
}

TEST_F(QuoteSiteTest, VersionFileFieldsComeFromFlagsInWindows1251) {
    // Flags arrive as UTF-8 from the shell; the source's literals here are already 1251.
    SiteProcess site(flags({"--update-size", "321", "--version", "2.1", "--update-url", "http://u.example/c.zip",
                            "--whats-new", cp1251ToUtf8("Всё новое>и ещё\r\n")}));
    auto res = site.client().Get("/ver.txt");
    ASSERT_TRUE(res);
    // The news is the last field and goes out as given, so it may contain a ">" and end in a line
    // break without any escaping.
    EXPECT_EQ(res->body, "321>2.1>http://u.example/c.zip>Всё новое>и ещё\r\n");
}

TEST_F(QuoteSiteTest, VersionFileCanBeReplacedWholeAndPutBack) {
    SiteProcess site(flags());
    auto client = site.client();
    const std::string fields = client.Get("/ver.txt")->body;
    // Any bytes, percent-encoded: line breaks, ">" and Windows-1251 letters.
    const std::string body = "1>2.0 >ftp://x>Что%5\r\n";
    // "%D7%F2%EE" are the three Windows-1251 bytes of "Что", and "%255" decodes once to "%5".
    // Decoding a second time would meet a broken escape.
    auto set = client.Get("/_control/version?body=1%3E2.0%20%3Eftp%3A%2F%2Fx%3E%D7%F2%EE%255%0D%0A");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->status, 200);
    EXPECT_EQ(client.Get("/ver.txt")->body, body);
    // An empty body is a replacement like any other and makes the file empty. Leaving the
    // parameter out altogether, as the last request does, is what brings the fields back.
    auto empty = client.Get("/_control/version?body=");
    ASSERT_TRUE(empty);
    EXPECT_EQ(client.Get("/ver.txt")->body, "");
    ASSERT_TRUE(client.Get("/_control/version"));
    EXPECT_EQ(client.Get("/ver.txt")->body, fields);
}

// ---- Faults ------------------------------------------------------------------------------

bool holdsAnyMarker(const std::string& body, const std::string& base) {
    // Start markers and the opening piece are enough: without a start, blockFind cuts nothing,
    // whatever end markers the text contains.
    for (const std::string& m : {kLinkStart, kTextStart, numberStart(base), kQuotesPiece, kAbyssTextStart,
                                 kAbyssNumberStart, kApprovedTextStart, kApprovedNumberStart})
        if (body.find(m) != std::string::npos) return true;
    return false;
}

TEST_F(QuoteSiteTest, ErrorNoMarkersAndEmptyAnswersCarryNoQuote) {
    SiteProcess site(flags());
    auto client = site.client();
    struct Case {
        const char* mode;
        const char* path;
        int status;
    };
    // The script path appears twice, first with an error and then without markers. The second
    // status of 200 shows that a new fault on a path takes the place of the old one.
    for (const Case& c : {Case{"error", "/forweb/index.php", 500}, Case{"nomarkers", "/abyss/", 200},
                          Case{"nomarkers", "/forweb/index.php", 200}, Case{"empty", "/", 200}}) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.path);
        ASSERT_EQ(setFault(client, c.mode, c.path), 200);
        auto res = client.Get(c.path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_FALSE(holdsAnyMarker(res->body, site.base()));
        // Compares two truths: the body is empty exactly when that was the fault asked for, so the
        // error page and the page without markers must still say something.
        EXPECT_EQ(std::string(c.mode) == "empty", res->body.empty());
        const LogLine last = requestLog(site).back();
        EXPECT_EQ(last.path, c.path);
        EXPECT_EQ(last.bytes, res->body.size());
        EXPECT_TRUE(last.quotes.empty());
    }
}

TEST_F(QuoteSiteTest, FaultsHitOnlyTheirPathAndClearRestoresThem) {
    // One flag can hold several faults, separated by commas, each written as mode, colon, path.
    // The untouched "/" shows that a fault does not spread to other paths.
    SiteProcess site(flags({"--fault", "error:/abyss/,empty:/ver.txt"}));
    auto client = site.client();
    EXPECT_EQ(client.Get("/abyss/")->status, 500);
    EXPECT_TRUE(client.Get("/ver.txt")->body.empty());
    EXPECT_EQ(cutApproved(client.Get("/")->body).texts.size(), 3u);

    ASSERT_EQ(client.Get("/_control/clear")->status, 200);
    EXPECT_EQ(cutAbyss(client.Get("/abyss/")->body).texts.size(), 3u);
    EXPECT_FALSE(client.Get("/ver.txt")->body.empty());
}

TEST_F(QuoteSiteTest, DelayedAnswerComesAfterTheDelay) {
    // A fault that takes a number has it after an equals sign: 300 milliseconds, for the path "/".
    SiteProcess site(flags({"--fault", "delay=300:/"}));
    auto client = site.client();
    const auto started = std::chrono::steady_clock::now();
    auto res = client.Get("/");
    const auto waited = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(res);
    EXPECT_EQ(cutApproved(res->body).texts.size(), 3u);
    // The delay is the behaviour asked for, not a speed goal: the answer cannot come earlier.
    EXPECT_GE(waited, 300ms);
}

TEST_F(QuoteSiteTest, DroppedAnswerStopsHalfWayThroughTheAnnouncedBody) {
    SiteProcess site(flags());
    auto client = site.client();
    const std::size_t whole = client.Get("/ver.txt")->body.size();
    ASSERT_EQ(setFault(client, "drop", "/ver.txt"), 200);
    auto res = client.Get("/ver.txt");
    // The headers announce the full length and the connection ends early, so the client reports a
    // read error instead of passing off half a body as an answer.
    EXPECT_FALSE(res);
    EXPECT_EQ(res.error(), httplib::Error::Read);
    // Half is an integer division, so an odd size is rounded down; the log must count what was
    // sent and not what was announced.
    EXPECT_EQ(requestLog(site).back().bytes, whole / 2);
}

TEST_F(QuoteSiteTest, StalledAnswerSendsItsFirstHalfThenWaitsBeforeTheRest) {
    SiteProcess site(flags());
    auto client = site.client();
    const std::string whole = client.Get("/ver.txt")->body;
    ASSERT_EQ(setFault(client, "stall", "/ver.txt"), 400);  // a stall needs its length
    auto set = client.Get("/_control/fault",
                          httplib::Params{{"mode", "stall"}, {"path", "/ver.txt"}, {"n", "600"}}, httplib::Headers{});
    ASSERT_EQ(set->status, 200);

    const auto started = std::chrono::steady_clock::now();
    std::string received;
    std::size_t firstPiece = 0;
    auto res = client.Get("/ver.txt", [&](const char* data, std::size_t length) {
        // Only the first call finds received empty, so this keeps the size of the first piece. It
        // cannot exceed half the body, as the other half is held back for 600 ms.
        if (received.empty()) firstPiece = length;
        received.append(data, length);
        return true;
    });
    const auto waited = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(received, whole);
    // The headers and the first half come before the stall, which the rest cannot beat.
    EXPECT_GT(firstPiece, 0u);
    EXPECT_LE(firstPiece, whole.size() / 2);
    EXPECT_GE(waited, 600ms);
    EXPECT_EQ(requestLog(site).back().bytes, whole.size());
}

TEST_F(QuoteSiteTest, HugePageIsFiveMegabytesAndStillHoldsItsQuotes) {
    SiteProcess site(flags({"--fault", "huge:/abyss/"}));
    auto res = site.client().Get("/abyss/");
    ASSERT_TRUE(res);
    // The page is filled up to exactly 5,242,880 bytes, and the filling must not add a block that
    // looks like a quote number.
    EXPECT_EQ(res->body.size(), 5u * 1024 * 1024);
    EXPECT_EQ(cutAbyss(res->body).numbers, (std::vector<std::string>{"11", "10", "9"}));
    EXPECT_EQ(requestLog(site).back().bytes, res->body.size());
}

// The traffic count is checked against answers of a size the test chooses.
TEST_F(QuoteSiteTest, SizedAnswerHasExactlyTheBytesAskedForAndStillHoldsItsQuote) {
    SiteProcess site(flags({"--fault", "size=3000:/forweb/index.php"}));
    auto client = site.client();
    auto res = client.Get("/forweb/index.php");
    ASSERT_TRUE(res);
    // The padding is counted in the 3000 bytes, so the body, the log and the number asked for all
    // agree, and it leaves the one text block intact.
    EXPECT_EQ(res->body.size(), 3000u);
    EXPECT_EQ(blockFind(res->body, kTextStart, kTextEnd).size(), 1u);
    EXPECT_EQ(requestLog(site).back().bytes, 3000u);

    // Set through the control path, on a page.
    ASSERT_EQ(client.Get("/_control/fault", httplib::Params{{"mode", "size"}, {"path", "/abyss/"}, {"n", "10240"}},
                         httplib::Headers{})->status,
              200);
    res = client.Get("/abyss/");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body.size(), 10240u);
    EXPECT_EQ(cutAbyss(res->body).numbers, (std::vector<std::string>{"11", "10", "9"}));
}

TEST_F(QuoteSiteTest, EndlessAnswerRunsUntilTheClientStopsReading) {
    SiteProcess site(flags({"--fault", "endless:/forweb/index.php"}));
    auto client = site.client();
    std::string received;
    auto res = client.Get("/forweb/index.php", [&](const char* data, std::size_t length) {
        received.append(data, length);
        // Returning false cancels the transfer, which the client reports as Canceled. That differs
        // from the read error of a dropped connection, so the test knows which side ended it.
        return received.size() < 4000;
    });
    EXPECT_FALSE(res);
    EXPECT_EQ(res.error(), httplib::Error::Canceled);
    // What arrived first is a whole answer: a stopped transfer still shows the quote.
    EXPECT_EQ(blockFind(received, kTextStart, kTextEnd).size(), 1u);

    // The site logs the answer once it notices the client has gone.
    std::vector<LogLine> log;
    // The site learns that the client has gone only when it next fails to send, so the log is
    // asked again until the line appears or 30 seconds are over.
    for (auto deadline = std::chrono::steady_clock::now() + 30s;
         (log = requestLog(site)).empty() && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(20ms);
    ASSERT_EQ(log.size(), 1u);
    // At least, not exactly: bytes can be sent and counted while still on their way when the
    // client stops.
    EXPECT_GE(log[0].bytes, received.size());
    EXPECT_EQ(log[0].quotes.size(), 1u);
}

// A flood is what a client that keeps everything it reads must survive: megabytes
// within moments, a whole answer first, and no end while the client reads.
TEST_F(QuoteSiteTest, FloodSendsMegabytesAtOnceAfterAWholeAnswer) {
    SiteProcess site(flags({"--fault", "flood:/abyss/"}));
    std::string received;
    // The temporary client lives until the end of this full expression, which covers the whole
    // transfer and its callbacks.
    auto res = site.client().Get("/abyss/", [&](const char* data, std::size_t length) {
        received.append(data, length);
        return received.size() < 4u * 1024 * 1024;
    });
    EXPECT_FALSE(res);
    EXPECT_EQ(res.error(), httplib::Error::Canceled);
    EXPECT_GE(received.size(), 4u * 1024 * 1024);
    EXPECT_EQ(cutAbyss(received).numbers, (std::vector<std::string>{"11", "10", "9"}));
}

TEST_F(QuoteSiteTest, GarbageIsFiveMegabytesOfEveryByteWithoutALength) {
    SiteProcess site(flags({"--fault", "garbage:/forweb/index.php"}));
    auto client = site.client();
    auto res = client.Get("/forweb/index.php");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // With no length announced, the client takes what comes until the body ends, so the next line
    // checks the size directly.
    EXPECT_FALSE(res->has_header("Content-Length"));
    ASSERT_EQ(res->body.size(), 5u * 1024 * 1024);
    // Converted to unsigned char, the bytes run from 0 to 255, so a set of 256 values proves that
    // each one occurs.
    std::set<unsigned char> values(res->body.begin(), res->body.end());
    EXPECT_EQ(values.size(), 256u);  // NUL and the high half among them
    EXPECT_TRUE(blockFind(res->body, kTextStart, kTextEnd).empty());
    EXPECT_EQ(requestLog(site).back().bytes, res->body.size());
    // The same seed gives the same bytes: a failing run can be repeated.
    EXPECT_EQ(client.Get("/forweb/index.php")->body, res->body);
}

TEST_F(QuoteSiteTest, MalformedFaultRequestsAreRefused) {
    SiteProcess site(flags());
    auto client = site.client();
    // A missing number, a number that is a word, a size without one, an unknown mode and a missing
    // path. The request after the loop shows that none of them left a fault behind on "/".
    for (const httplib::Params& p : {httplib::Params{{"mode", "delay"}, {"path", "/"}},
                                     httplib::Params{{"mode", "delay"}, {"path", "/"}, {"n", "soon"}},
                                     httplib::Params{{"mode", "size"}, {"path", "/"}},
                                     httplib::Params{{"mode", "slow"}, {"path", "/"}},
                                     httplib::Params{{"mode", "error"}}}) {
        auto res = client.Get("/_control/fault", p, httplib::Headers{});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400);
    }
    EXPECT_EQ(client.Get("/")->status, 200);
}

// ---- The request log and the process -----------------------------------------------------

TEST_F(QuoteSiteTest, LogHasOneLinePerRequestAndLeavesControlRequestsOut) {
    const fs::path logFile = dir_.path() / "requests.log";
    SiteProcess site(flags({"--log", logFile.string()}));
    auto client = site.client();
    const std::size_t page = client.Get("/")->body.size();
    client.Get("/_control/clear");
    const std::size_t version = client.Get("/ver.txt")->body.size();
    // This fault is for a path that is not requested, so neither the control request nor its
    // target may add a line to the log.
    setFault(client, "error", "/x");

    auto res = client.Get("/_control/log");
    ASSERT_TRUE(res);
    // The second line ends right after its byte count: an answer without quotes has no third field
    // and no tab for it. The log file must hold the same bytes as the control answer.
    EXPECT_EQ(res->body, "/\t" + std::to_string(page) + "\t7,8,9\n/ver.txt\t" + std::to_string(version) + "\n");
    EXPECT_EQ(readFile(logFile), res->body);
}

TEST_F(QuoteSiteTest, AnnouncesItsPortAndQuitsOnRequest) {
    SiteProcess site(flags());
    EXPECT_EQ(readFile(site.portFile()), std::to_string(site.port()) + "\n");
    EXPECT_EQ(site.readStdout(200), "listening on " + site.base() + "\n");
    // No temporary file may remain beside the finished port file, which the constructor reads the
    // moment it appears.
    EXPECT_FALSE(fs::exists(site.portFile().string() + ".tmp"));

    EXPECT_EQ(site.client().Get("/_control/quit")->status, 200);
    EXPECT_EQ(site.waitExit(20s), 0);
}

TEST_F(QuoteSiteTest, QuitsWhileAnEndlessAnswerIsStillBeingRead) {
    SiteProcess site(flags({"--fault", "endless:/"}));
    // The reader accepts everything, so its request ends only when the site closes the connection.
    // That is why the join comes after the exit check.
    std::thread reader([&] {
        site.client().Get("/", [](const char*, std::size_t) { return true; });
    });
    // Gives the reader time to be in the middle of its answer. The quit request then uses a second
    // connection, which the site has to serve while the first is still busy.
    std::this_thread::sleep_for(200ms);
    site.client().Get("/_control/quit");
    EXPECT_EQ(site.waitExit(20s), 0);
    reader.join();
}

TEST_F(QuoteSiteTest, EndsByItselfWhenItsLifetimeIsOver) {
    // Follows the default lifetime of 120 on the command line; the wait of 30 seconds passes only
    // if this later value counts.
    SiteProcess site(flags({"--lifetime", "1"}));
    EXPECT_EQ(site.waitExit(30s), 0);
}

TEST_F(QuoteSiteTest, RefusesBadFlagsAndBadQuotesFiles) {
    const fs::path repeated = dir_.path() / "repeated.txt";
    // The unnamed stream closes at the end of the statement, so the file is complete before a site
    // opens it.
    std::ofstream(repeated) << "== 5\na\n== 5\nb\n";
    const fs::path stray = dir_.path() / "stray.txt";
    std::ofstream(stray) << "text before any header\n== 5\na\n";
    const fs::path emptyQuote = dir_.path() / "empty-quote.txt";
    std::ofstream(emptyQuote) << "== 5\n\n== 6\nb\n";
    const std::vector<std::vector<std::string>> cases = {
        {"--data", (dir_.path() / "missing.txt").string()},
        {"--data", repeated.string()},
        {"--data", stray.string()},
        {"--data", emptyQuote.string()},
        {"--per-page", "0"},
        {"--fault", "delay:/"},
        {"--fault", "stall:/"},
        {"--fault", "size:/"},
        {"--fault", "error"},
        {"--fault", "boom:/"},
        {"--colour", "blue"},
        {"--port"},
    };
    for (const auto& args : cases) {
        std::vector<std::string> full = args;
        // Should the site wrongly accept a case, it ends after 5 seconds with a status other than
        // 2, so the test fails instead of hanging.
        full.insert(full.end(), {"--lifetime", "5", "--port", "0"});
        if (args.size() == 1) full = args;  // a flag missing its value must be the last word
        EXPECT_EQ(SiteProcess::runToEnd(full), 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    }
}

// ---- The quotes shipped with the site ----------------------------------------------------

TEST(ShippedQuotes, OverAHundredNumberedQuotesWithTheCharactersThatNeedCare) {
    // The page size is far above the number of quotes, so a single answer holds them all. The
    // check for distinct numbers below would fail if the page went round the list a second time.
    SiteProcess site({"--data", CITRELLE_QUOTESITE_DATA, "--per-page", "100000"});
    auto res = site.client().Get("/");
    ASSERT_TRUE(res);
    const Page page = cutApproved(res->body);
    ASSERT_GE(page.texts.size(), 100u);
    EXPECT_EQ(page.numbers.size(), page.texts.size());
    EXPECT_EQ(std::set<std::string>(page.numbers.begin(), page.numbers.end()).size(), page.numbers.size());

    auto countWhere = [&](auto predicate) {
        return std::count_if(page.texts.begin(), page.texts.end(), predicate);
    };
    auto lines = [](const std::string& t) {
        std::size_t n = 1;
        // A text has one line more than it has breaks. The step of 4 is the length of the tag, so
        // each break counts once.
        for (std::size_t p = t.find("<br>"); p != std::string::npos; p = t.find("<br>", p + 4)) ++n;
        return n;
    };
    // The texts are still encoded here, so the counts look for entities and not for the characters
    // they stand for. The size limit further down is measured on the encoded text too.
    EXPECT_GT(countWhere([](const std::string& t) { return t.find("&amp;") != std::string::npos; }), 2);
    EXPECT_GT(countWhere([](const std::string& t) { return t.find("&quot;") != std::string::npos; }), 2);
    EXPECT_GT(countWhere([](const std::string& t) { return t.starts_with("&lt;"); }), 30);  // chat logs
    EXPECT_GT(countWhere([&](const std::string& t) { return lines(t) >= 8; }), 0);
    EXPECT_GT(countWhere([&](const std::string& t) { return lines(t) == 1 && t.size() < 80; }), 3);
}

}  // namespace
}  // namespace citrelle
