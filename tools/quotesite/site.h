// The local quote site: the HTTP server, its fault modes, its request log and its
// control paths. Listens on 127.0.0.1 only.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <httplib.h>

#include "tools/quotesite/quotes.h"

namespace citrelle::quotesite {

enum class FaultMode {
    Delay,      // wait `amount` milliseconds before answering as usual
    Drop,       // announce the whole body, send half of it, close the connection
    Stall,      // announce the whole body, send half of it, wait `amount` milliseconds, send the rest
    Error,      // HTTP 500 with an error page
    NoMarkers,  // a page that holds none of the pieces the program looks for
    Empty,      // an empty body
    Huge,       // the usual answer padded to kHugeSize bytes
    Endless,    // the usual answer, then filler trickling until the client stops reading
    Size,       // the usual answer padded to `amount` bytes
    Flood,      // the usual answer, then filler as fast as the client takes it, without end
    Garbage,    // kHugeSize random bytes (NUL and high bytes among them), no length announced
};

inline constexpr std::size_t kHugeSize = 5 * 1024 * 1024;

struct Fault {
    FaultMode mode = FaultMode::Delay;
    int amount = 0;  // milliseconds of a delay, bytes of a sized answer
};

// "delay", "drop", "stall", "error", "nomarkers", "empty", "huge", "endless", "size",
// "flood", "garbage".
std::optional<FaultMode> faultModeFromName(std::string_view name);

// "MODE[=N]:PATH[,MODE[=N]:PATH...]", e.g. "delay=1500:/abyss/,size=3000:/forweb/index.php".
// Throws std::invalid_argument on a malformed list.
std::vector<std::pair<std::string, Fault>> parseFaultList(std::string_view list);

struct SiteOptions {
    std::vector<Quote> quotes;
    int perPage = 25;
    // The four fields of "/ver.txt", Windows-1251; an empty update address means the
    // site's own main page.
    std::string updateSize = "150";
    std::string version = "2.0";
    std::string updateUrl;
    std::string whatsNew;
    std::uint32_t seed = 0;
    std::string logFile;  // empty: the log is kept in memory only
    std::vector<std::pair<std::string, Fault>> faults;
};

class Site {
public:
    explicit Site(SiteOptions options);
    Site(const Site&) = delete;
    Site& operator=(const Site&) = delete;

    // Binds 127.0.0.1:port (0: any free port). Returns the port, or -1.
    int bind(int port);
    // Also serves the same paths over TLS on a free port of 127.0.0.1, with the
    // certificate and key in the PEM files. Returns that port, or -1.
    int bindTls(const std::string& certificateFile, const std::string& keyFile);
    // Serves until /_control/quit or until the lifetime has passed.
    void run(std::optional<std::chrono::seconds> lifetime);

private:
    struct Answer {
        std::string body;
        std::string contentType;
        std::vector<int> numbers;  // quotes served, for the request log
        int status = 200;
    };

    void route(httplib::Server& server);
    void serve(const httplib::Request& req, httplib::Response& res, Answer (Site::*make)(const httplib::Request&));
    // An answer without a length: the head, then filler until the client goes or the site stops.
    void serveEndless(const std::string& path, httplib::Response& res, Answer answer, std::chrono::milliseconds interval);
    // An answer of known bytes sent without announcing its length.
    void serveUnannounced(const std::string& path, httplib::Response& res, Answer answer);
    Answer randomQuote(const httplib::Request& req);
    Answer abyss(const httplib::Request& req);
    Answer approved(const httplib::Request& req);
    Answer singleQuote(const httplib::Request& req);
    Answer versionFile(const httplib::Request& req);
    Answer notFound(const httplib::Request& req);

    std::string baseOf(const httplib::Request& req) const;
    std::vector<const Quote*> nextPage(const std::vector<const Quote*>& order, int& page);
    std::optional<Fault> faultFor(const std::string& path);
    void log(const std::string& path, std::size_t bytes, const std::vector<int>& numbers);
    // Waits up to `ms`; returns early when the site is stopping.
    void pause(std::chrono::milliseconds ms);
    bool stopping();
    void requestStop();

    SiteOptions options_;
    std::vector<const Quote*> approvedOrder_;  // oldest first
    std::vector<const Quote*> abyssOrder_;     // newest first
    int port_ = 0;
    httplib::Server server_;
    std::unique_ptr<httplib::SSLServer> tls_;
    std::atomic<bool> loopEnded_{false};
    std::atomic<bool> tlsLoopEnded_{false};

    std::mutex mutex_;  // guards everything below
    std::condition_variable wake_;
    bool stopping_ = false;
    std::mt19937 random_;
    int abyssPage_ = 0;
    int approvedPage_ = 0;
    std::map<std::string, Fault> faults_;
    // Set by /_control/version: the whole body of "/ver.txt" in place of its fields.
    std::optional<std::string> versionBody_;
    std::vector<std::string> log_;
    std::ofstream logFile_;
};

}  // namespace citrelle::quotesite
