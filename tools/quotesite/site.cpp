/*
 * Serves the quote pages over HTTP, and optionally TLS, and can spoil the answer for a chosen path
 * on request. Ordinary paths go through serve(), which looks up the path's fault, has a member
 * function build an Answer, and then sends it whole, cut short, stalled or without end. Control
 * paths change the faults and the version text, read the log or stop the site. Requests may run on
 * several threads, so the state that changes while serving is guarded by mutex_, and wake_ cuts
 * waits short when stopping_ is set. The ports must be bound before run(), which blocks until both
 * servers have stopped.
 */
#include "tools/quotesite/site.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <memory>
#include <stdexcept>
#include <thread>

namespace citrelle::quotesite {

namespace {

const std::string kHtml = "text/html; charset=windows-1251";
const std::string kScript = "application/x-javascript; charset=windows-1251";
const std::string kText = "text/plain; charset=windows-1251";

// Both --fault and /_control/fault find modes by these names, so a mode missing from this table
// cannot be requested.
constexpr std::pair<std::string_view, FaultMode> kModeNames[] = {
    {"delay", FaultMode::Delay}, {"drop", FaultMode::Drop}, {"stall", FaultMode::Stall},
    {"error", FaultMode::Error}, {"nomarkers", FaultMode::NoMarkers}, {"empty", FaultMode::Empty},
    {"huge", FaultMode::Huge}, {"endless", FaultMode::Endless}, {"size", FaultMode::Size},
    {"flood", FaultMode::Flood}, {"garbage", FaultMode::Garbage},
};

// Filler of an endless answer trickles: a client that reads everything it gets into memory
// must not be flooded before it decides to stop. A flood sends it in blocks at once.
constexpr std::chrono::milliseconds kEndlessInterval{10};
constexpr std::size_t kFloodBlock = 64 * 1024;
// Pieces of an answer sent without its length.
constexpr std::size_t kUnannouncedPiece = 64 * 1024;

// The whole text must be a number from 0 up to the largest int. Empty text, a trailing letter, a
// leading '+' or space and an overflow all give nullopt.
std::optional<int> parseAmount(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// A delay without its length, or a size without its bytes, is a mistake of the
// caller, not a zero.
std::optional<Fault> makeFault(std::string_view mode, std::optional<std::string_view> amount) {
    const auto m = faultModeFromName(mode);
    if (!m) return std::nullopt;
    Fault f{*m, 0};
    // An amount is checked even for modes that ignore it: "drop=5" is accepted and the 5 goes
    // unused, while "drop=x" is refused.
    if (amount) {
        const auto v = parseAmount(*amount);
        if (!v) return std::nullopt;
        f.amount = *v;
    } else if (*m == FaultMode::Delay || *m == FaultMode::Stall || *m == FaultMode::Size) {
        return std::nullopt;
    }
    return f;
}

std::string joinNumbers(const std::vector<int>& numbers) {
    std::string s;
    for (int n : numbers) {
        if (!s.empty()) s += ',';
        s += std::to_string(n);
    }
    return s;
}

}  // namespace

std::optional<FaultMode> faultModeFromName(std::string_view name) {
    for (const auto& [n, m] : kModeNames)
        if (n == name) return m;
    return std::nullopt;
}

// Splits at commas, then each item at its first colon, so a path may contain colons but no commas.
// "delay=500:/abyss/,drop:/" gives a 500 ms delay on "/abyss/" and a drop on "/". A comma at the
// very end is tolerated, but an empty item before another one throws.
std::vector<std::pair<std::string, Fault>> parseFaultList(std::string_view list) {
    std::vector<std::pair<std::string, Fault>> out;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        const std::size_t colon = item.find(':');
        if (colon == std::string_view::npos || colon + 1 == item.size())
            throw std::invalid_argument("fault \"" + std::string(item) + "\" is not MODE[=N]:PATH");
        std::string_view mode = item.substr(0, colon);
        std::optional<std::string_view> amount;
        // The '=' is searched for only in front of the colon, so one inside the path does no harm.
        if (const std::size_t eq = mode.find('='); eq != std::string_view::npos) {
            amount = mode.substr(eq + 1);
            mode = mode.substr(0, eq);
        }
        const auto fault = makeFault(mode, amount);
        if (!fault) throw std::invalid_argument("fault \"" + std::string(item) + "\": unknown mode or bad number");
        out.emplace_back(std::string(item.substr(colon + 1)), *fault);
    }
    return out;
}

// The order vectors hold pointers into options_.quotes, so that vector must not change after this.
// random_ is seeded from options_ because the parameter has already been moved from.
Site::Site(SiteOptions options) : options_(std::move(options)), random_(options_.seed) {
    for (const Quote& q : options_.quotes) approvedOrder_.push_back(&q);
    // The abyss shows the quotes in reverse file order, the approved page in file order.
    abyssOrder_.assign(approvedOrder_.rbegin(), approvedOrder_.rend());
    // There is one fault per path: a later entry for the same path replaces the earlier one.
    for (const auto& [path, fault] : options_.faults) faults_[path] = fault;
    if (!options_.logFile.empty()) {
        logFile_.open(options_.logFile, std::ios::binary | std::ios::trunc);
        if (!logFile_) throw std::runtime_error("cannot write the log file " + options_.logFile);
    }
    route(server_);
}

// Returns the port actually bound, or -1 on failure. The number is kept for baseOf(), which needs
// it when a request has no Host header.
int Site::bind(int port) {
    port_ = port == 0 ? server_.bind_to_any_port("127.0.0.1") : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
    return port_;
}

// Must be called before run(), which starts the TLS loop only if tls_ exists. Returns -1 when the
// certificate and key cannot be used.
int Site::bindTls(const std::string& certificateFile, const std::string& keyFile) {
    tls_ = std::make_unique<httplib::SSLServer>(certificateFile.c_str(), keyFile.c_str());
    if (!tls_->is_valid()) return -1;
    // The same handlers on the same Site: page positions, faults and log are shared between plain
    // and TLS requests.
    route(*tls_);
    return tls_->bind_to_any_port("127.0.0.1");
}

// Runs the plain server on the calling thread and the TLS server, if there is one, on its own. A
// watchdog thread waits for the lifetime or a stop request and then stops both. If either loop
// ends by itself, requestStop() wakes the watchdog, so one server does not outlive the other.
void Site::run(std::optional<std::chrono::seconds> lifetime) {
    std::thread watchdog([this, lifetime] {
        {
            std::unique_lock lock(mutex_);
            if (lifetime)
                wake_.wait_for(lock, *lifetime, [this] { return stopping_; });
            else
                wake_.wait(lock, [this] { return stopping_; });
            // When the lifetime runs out nobody has set the flag yet; setting it here also ends
            // pauses and endless answers in progress.
            stopping_ = true;
        }
        wake_.notify_all();
        // stop() is a no-op until the listening loop runs; an early quit must still end it.
        while (!server_.is_running() && !loopEnded_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        server_.stop();
        if (tls_) {
            while (!tls_->is_running() && !tlsLoopEnded_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            tls_->stop();
        }
    });
    std::thread tlsLoop;
    if (tls_) {
        tlsLoop = std::thread([this] {
            tls_->listen_after_bind();
            tlsLoopEnded_ = true;
            requestStop();
        });
    }
    server_.listen_after_bind();
    loopEnded_ = true;
    requestStop();  // the loop can also end on its own (a socket error): release the watchdog
    // The watchdog goes first because it is the one that stops the TLS server; only then can the
    // TLS thread finish.
    watchdog.join();
    if (tlsLoop.joinable()) tlsLoop.join();
}

// Handlers are tried in the order they are registered, so the catch-all ".*" has to stay last or
// it would swallow the paths added after it.
void Site::route(httplib::Server& server) {
    server.Get("/forweb/index.php", [this](const auto& req, auto& res) { serve(req, res, &Site::randomQuote); });
    server.Get("/abyss/", [this](const auto& req, auto& res) { serve(req, res, &Site::abyss); });
    server.Get("/", [this](const auto& req, auto& res) { serve(req, res, &Site::approved); });
    server.Get(R"(/quote/(\d{1,9}))", [this](const auto& req, auto& res) { serve(req, res, &Site::singleQuote); });
    server.Get("/ver.txt", [this](const auto& req, auto& res) { serve(req, res, &Site::versionFile); });

    // Control paths: not logged, never faulty.
    server.Get("/_control/fault", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string path = req.get_param_value("path");
        // The string views point into temporary strings that live until this full statement ends,
        // which is long enough because makeFault() keeps only the mode and the number.
        const auto fault = makeFault(req.get_param_value("mode"),
                                     req.has_param("n") ? std::optional<std::string_view>(req.get_param_value("n"))
                                                        : std::nullopt);
        if (path.empty() || !fault) {
            res.status = 400;
            res.set_content("expected mode=MODE&path=PATH[&n=N]\n", kText);
            return;
        }
        std::lock_guard lock(mutex_);
        faults_[path] = *fault;
        res.set_content("ok\n", kText);
    });
    server.Get("/_control/clear", [this](const httplib::Request&, httplib::Response& res) {
        // Also removes the faults given by --fault; page positions, the log and the version text
        // stay as they are.
        std::lock_guard lock(mutex_);
        faults_.clear();
        res.set_content("ok\n", kText);
    });
    // body=TEXT (percent-encoded bytes): "/ver.txt" answers exactly TEXT; no body: its fields again.
    server.Get("/_control/version", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        // A body parameter that is present but empty counts as a text of its own: "/ver.txt" then
        // answers with nothing.
        if (req.has_param("body"))
            versionBody_ = req.get_param_value("body");
        else
            versionBody_.reset();
        res.set_content("ok\n", kText);
    });
    server.Get("/_control/log", [this](const httplib::Request&, httplib::Response& res) {
        std::string text;
        {
            std::lock_guard lock(mutex_);
            for (const std::string& line : log_) text += line + "\n";
        }
        res.set_content(text, kText);
    });
    server.Get("/_control/quit", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok\n", kText);
        // Only sets the flag and wakes the watchdog; the servers are stopped from that thread, not
        // from inside a handler.
        requestStop();
    });

    server.Get(".*", [this](const auto& req, auto& res) { serve(req, res, &Site::notFound); });
}

// Common path of the ordinary requests: make builds the normal answer, and the fault decides
// whether it is used and how it is sent. The fault is copied once at the start, so a control
// request that arrives meanwhile affects only later requests.
void Site::serve(const httplib::Request& req, httplib::Response& res, Answer (Site::*make)(const httplib::Request&)) {
    const std::optional<Fault> fault = faultFor(req.path);
    const auto faulty = [&fault](FaultMode mode) { return fault && fault->mode == mode; };
    if (faulty(FaultMode::Delay)) pause(std::chrono::milliseconds(fault->amount));

    Answer answer;
    // The four modes that replace the content do not call make, so they leave the page positions
    // alone and log no quote numbers. The other modes build the real answer first and therefore
    // advance them.
    if (faulty(FaultMode::Error))
        answer = {serverErrorPage(), kHtml, {}, 500};
    else if (faulty(FaultMode::NoMarkers))
        answer = {pageWithoutMarkers(), kHtml, {}};
    else if (faulty(FaultMode::Empty))
        answer = {"", kHtml, {}};
    else if (faulty(FaultMode::Garbage))
        answer = {randomBytes(kHugeSize, options_.seed), kHtml, {}};
    else
        answer = (this->*make)(req);
    // An answer that already exceeds the target size keeps its length, since padTo() never
    // shortens.
    if (faulty(FaultMode::Huge)) padTo(answer.body, kHugeSize);
    if (faulty(FaultMode::Size)) padTo(answer.body, static_cast<std::size_t>(fault->amount));
    res.status = answer.status;

    if (faulty(FaultMode::Drop) || faulty(FaultMode::Stall)) {
        // The provider runs after serve() has returned, so it shares ownership of the body instead
        // of referring to a local.
        auto body = std::make_shared<const std::string>(std::move(answer.body));
        const std::size_t half = body->size() / 2;
        const bool drop = faulty(FaultMode::Drop);
        const std::chrono::milliseconds stall(fault->amount);
        // Written before anything is sent, so the count is what the site intends to send: for a
        // body of 1001 bytes a drop logs 500 and a stall 1001.
        log(req.path, drop ? half : body->size(), answer.numbers);
        // The length announced is the whole body: the headers and the first half go out at
        // once. Returning false closes the connection.
        res.set_content_provider(body->size(), answer.contentType,
                                 [this, body, half, drop, stall](std::size_t offset, std::size_t length,
                                                                 httplib::DataSink& sink) {
                                     // The provider is called again with offset moved past what
                                     // was written. For a stall on 1000 bytes, the first call
                                     // writes 500, and the second, at offset 500, waits and writes
                                     // the rest. A drop writes its half and returns false at once.
                                     if (drop || offset < half) return sink.write(body->data(), half) && !drop;
                                     pause(stall);
                                     // pause() also returns when the site is stopping; in that
                                     // case the second half is not sent.
                                     return !stopping() && sink.write(body->data() + offset, length);
                                 });
        return;
    }
    if (faulty(FaultMode::Endless) || faulty(FaultMode::Flood)) {
        // An interval of 0 is how serveEndless() recognises a flood.
        serveEndless(req.path, res, std::move(answer),
                     faulty(FaultMode::Flood) ? std::chrono::milliseconds(0) : kEndlessInterval);
        return;
    }
    if (faulty(FaultMode::Garbage)) {
        serveUnannounced(req.path, res, std::move(answer));
        return;
    }
    log(req.path, answer.body.size(), answer.numbers);
    if (answer.body.empty()) {
        // A provider of length 0 would be taken for one without a length, and never end.
        res.set_content("", answer.contentType);
        return;
    }
    // A provider with a known length is sent as it is: no content coding, whatever the client accepts.
    auto body = std::make_shared<const std::string>(std::move(answer.body));
    res.set_content_provider(body->size(), answer.contentType,
                             [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 return sink.write(body->data() + offset, length);
                             });
}

// Sends the real answer first and filler after it for as long as the client keeps reading. The
// path is copied into the closing callback because the request may be gone by then, and the log
// line appears only when the answer ends, with the bytes really written.
void Site::serveEndless(const std::string& path, httplib::Response& res, Answer answer,
                        std::chrono::milliseconds interval) {
    auto head = std::make_shared<const std::string>(std::move(answer.body));
    auto sent = std::make_shared<std::atomic<std::size_t>>(0);
    std::string line = fillerLine();
    // A flood repeats the 99-byte line until the block reaches 64 KiB: 662 lines, or 65538 bytes,
    // so no line is cut.
    if (interval == std::chrono::milliseconds(0))
        while (line.size() < kFloodBlock) line += fillerLine();
    auto filler = std::make_shared<const std::string>(std::move(line));
    // Without a length the answer ends only when the provider gives up: when a write
    // fails because the client has gone or stopped reading, or when the site stops.
    res.set_content_provider(
        answer.contentType,
        [this, head, filler, sent, interval](std::size_t, httplib::DataSink& sink) {
            // A count of 0 marks the first call. An empty head is skipped, because writing it
            // would leave the count at 0 and filler would never start.
            if (*sent == 0 && !head->empty()) {
                if (!sink.write(head->data(), head->size())) return false;
                *sent += head->size();
                return true;
            }
            if (interval.count() > 0) pause(interval);
            // Checked after the pause, which may have been cut short by the stop itself.
            if (stopping()) return false;
            if (!sink.write(filler->data(), filler->size())) return false;
            *sent += filler->size();
            return true;
        },
        [this, path, sent, numbers = answer.numbers](bool) { log(path, *sent, numbers); });
}

// Sends a finite body without announcing its size. Unlike serveEndless(), it ends properly through
// sink.done() once everything is out, and it too logs the real count at the end.
void Site::serveUnannounced(const std::string& path, httplib::Response& res, Answer answer) {
    auto body = std::make_shared<const std::string>(std::move(answer.body));
    auto sent = std::make_shared<std::atomic<std::size_t>>(0);
    res.set_content_provider(
        answer.contentType,
        [this, body, sent](std::size_t, httplib::DataSink& sink) {
            if (*sent == body->size()) {
                sink.done();
                return true;
            }
            // Full pieces until the remainder is smaller: 150000 bytes go out as 65536, 65536 and
            // 18928.
            const std::size_t n = std::min(kUnannouncedPiece, body->size() - *sent);
            if (stopping() || !sink.write(body->data() + *sent, n)) return false;
            *sent += n;
            return true;
        },
        [this, path, sent, numbers = answer.numbers](bool) { log(path, *sent, numbers); });
}

Site::Answer Site::randomQuote(const httplib::Request& req) {
    const Quote* quote;
    {
        // The generator changes its state with every draw, so concurrent requests must take turns.
        // The quote itself is read outside the lock, as quotes do not change while serving.
        std::lock_guard lock(mutex_);
        quote = approvedOrder_[random_() % approvedOrder_.size()];
    }
    return {randomQuoteScript(baseOf(req), *quote), kScript, {quote->number}};
}

Site::Answer Site::abyss(const httplib::Request&) {
    // The position is passed by reference and touched only inside nextPage(), under the lock; each
    // of the two lists has its own.
    const auto quotes = nextPage(abyssOrder_, abyssPage_);
    Answer a{abyssPage(quotes), kHtml, {}};
    for (const Quote* q : quotes) a.numbers.push_back(q->number);
    return a;
}

Site::Answer Site::approved(const httplib::Request&) {
    const auto quotes = nextPage(approvedOrder_, approvedPage_);
    Answer a{approvedPage(quotes), kHtml, {}};
    for (const Quote* q : quotes) a.numbers.push_back(q->number);
    return a;
}

Site::Answer Site::singleQuote(const httplib::Request& req) {
    // The route admits one to nine digits, so stoi cannot overflow; a longer number falls through
    // to the catch-all route and gets the 404 page.
    const int number = std::stoi(req.matches[1].str());
    for (const Quote& q : options_.quotes)
        if (q.number == number) return {quotePage(q), kHtml, {number}};
    return notFound(req);
}

Site::Answer Site::versionFile(const httplib::Request& req) {
    {
        std::lock_guard lock(mutex_);
        // A text set through /_control/version replaces the whole file, configured fields
        // included.
        if (versionBody_) return {*versionBody_, kText, {}};
    }
    const std::string url = options_.updateUrl.empty() ? baseOf(req) + "/" : options_.updateUrl;
    return {options_.updateSize + ">" + options_.version + ">" + url + ">" + options_.whatsNew, kText, {}};
}

Site::Answer Site::notFound(const httplib::Request&) {
    return {notFoundPage(), kHtml, {}, 404};
}

// Uses the Host header so that links lead back to the address the client used, including its port.
std::string Site::baseOf(const httplib::Request& req) const {
    const std::string host = req.get_header_value("Host");
    return (req.ssl ? "https://" : "http://") + (host.empty() ? "127.0.0.1:" + std::to_string(port_) : host);
}

// Returns the next page and moves the position on, wrapping round at the end. With 60 quotes and
// 25 per page, the pages start at 0, 25, 50 and then 75 % 60 = 15; the third takes 50 to 59 and
// then 0 to 14. Limiting count to the list's size keeps a quote from appearing twice on one page.
std::vector<const Quote*> Site::nextPage(const std::vector<const Quote*>& order, int& page) {
    const std::size_t count = std::min<std::size_t>(options_.perPage, order.size());
    std::size_t start;
    {
        std::lock_guard lock(mutex_);
        start = (static_cast<std::size_t>(page++) * count) % order.size();
    }
    std::vector<const Quote*> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(order[(start + i) % order.size()]);
    return out;
}

std::optional<Fault> Site::faultFor(const std::string& path) {
    std::lock_guard lock(mutex_);
    const auto it = faults_.find(path);
    if (it == faults_.end()) return std::nullopt;
    return it->second;
}

// One line per answer, separated by tabs: path, bytes, then the quote numbers joined by commas if
// there are any. The file is flushed each time so that a reader sees the line straight away.
void Site::log(const std::string& path, std::size_t bytes, const std::vector<int>& numbers) {
    std::string line = path + "\t" + std::to_string(bytes);
    if (!numbers.empty()) line += "\t" + joinNumbers(numbers);
    std::lock_guard lock(mutex_);
    if (logFile_.is_open()) logFile_ << line << "\n" << std::flush;
    log_.push_back(std::move(line));
}

// Sleeps for ms or until the site stops, whichever comes first. The wait releases mutex_, so other
// requests carry on meanwhile.
void Site::pause(std::chrono::milliseconds ms) {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, ms, [this] { return stopping_; });
}

bool Site::stopping() {
    std::lock_guard lock(mutex_);
    return stopping_;
}

// May be called repeatedly and from any thread. The flag is set under the lock so that a thread
// between testing it and falling asleep cannot miss the wake-up, and notify_all() is needed
// because the watchdog and paused answers wait on the same condition.
void Site::requestStop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
}

}  // namespace citrelle::quotesite
