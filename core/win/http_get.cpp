#include "core/win/http_get.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "core/streams.h"
#include "core/win/file_io.h"
#include "core/win/handles.h"

namespace citrelle {

namespace {

constexpr wchar_t kUserAgent[] = L"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
// Always from the server, never through a cache, no automatic authentication.
constexpr DWORD kOpenFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTH | INTERNET_FLAG_PRAGMA_NOCACHE;
constexpr DWORD kPieceSize = 1025;

std::int32_t asReported(std::uint64_t total) {
    return static_cast<std::int32_t>(std::min<std::uint64_t>(total, std::numeric_limits<std::int32_t>::max()));
}

// An HTTP or HTTPS address with a host, cut into what a request needs.
struct Address {
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring object;  // path and query
    bool secure = false;
};

std::optional<Address> httpAddress(const std::wstring& address) {
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof parts;
    // Asks for each part's position and length.
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = 1;
    if (!InternetCrackUrlW(address.c_str(), 0, 0, &parts)) return std::nullopt;
    if ((parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) ||
        parts.dwHostNameLength == 0)
        return std::nullopt;
    Address a{.host = std::wstring(parts.lpszHostName, parts.dwHostNameLength),
              .port = parts.nPort,
              .object = std::wstring(parts.lpszUrlPath ? parts.lpszUrlPath : L"", parts.dwUrlPathLength) +
                        std::wstring(parts.lpszExtraInfo ? parts.lpszExtraInfo : L"", parts.dwExtraInfoLength),
              .secure = parts.nScheme == INTERNET_SCHEME_HTTPS};
    if (a.object.empty()) a.object = L"/";
    return a;
}

using Failure = THIHTTP_Get::Failure;
using Clock = std::chrono::steady_clock;

// The errors by which the system refuses a site's certificate.
bool certificateRefused(DWORD error) {
    switch (error) {
    case ERROR_INTERNET_INVALID_CA:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
    case ERROR_INTERNET_SEC_CERT_ERRORS:
    case ERROR_INTERNET_SEC_CERT_REVOKED:
    case ERROR_INTERNET_SEC_INVALID_CERT:
        return true;
    default:
        return false;
    }
}

// A failed call's error, as the failure it means. The platform's own time
// limit counts as ours, and so does a call that failed only after waiting the
// whole idle time: not every failure of a timed-out socket says so.
Failure failureOf(DWORD error, Failure otherwise, Clock::time_point callStarted, DWORD idleMs) {
    if (certificateRefused(error)) return Failure::Untrusted;
    if (error == ERROR_INTERNET_TIMEOUT) return Failure::TimedOut;
    if (idleMs != INFINITE && Clock::now() - callStarted >= std::chrono::milliseconds(idleMs))
        return Failure::TimedOut;
    return otherwise;
}

// The answer's HTTP status, or 0 when it tells none.
DWORD statusOf(HINTERNET request) {
    DWORD status = 0;
    DWORD size = sizeof status;
    return HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) ? status
                                                                                                            : 0;
}

// The body length the answer announces, if it announces one.
std::optional<std::uint64_t> announcedLength(HINTERNET request) {
    wchar_t text[32] = {};
    DWORD size = sizeof text - sizeof text[0];
    if (!HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr) || !*text) return std::nullopt;
    std::uint64_t length = 0;
    for (const wchar_t* c = text; *c; ++c) {
        if (*c < L'0' || *c > L'9' || length > std::numeric_limits<std::uint64_t>::max() / 10 - 1)
            return std::nullopt;
        length = length * 10 + static_cast<std::uint64_t>(*c - L'0');
    }
    return length;
}

// Every wait of a blocking call is bounded by the idle time.
void setTimeouts(HINTERNET handle, DWORD idleMs) {
    for (const DWORD option :
         {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT}) {
        DWORD value = idleMs;
        InternetSetOptionW(handle, option, &value, sizeof value);
    }
}

}  // namespace

bool THIHTTP_Get::Shared::adopt(HINTERNET handle) {
    {
        std::lock_guard lock(mutex);
        if (!abandoned) {
            open.push_back(handle);
            return true;
        }
    }
    InternetCloseHandle(handle);
    return false;
}

void THIHTTP_Get::Shared::close(HINTERNET handle) {
    {
        std::lock_guard lock(mutex);
        const auto it = std::find(open.begin(), open.end(), handle);
        if (it == open.end()) return;
        open.erase(it);
    }
    InternetCloseHandle(handle);
}

bool THIHTTP_Get::Shared::gone() {
    std::lock_guard lock(mutex);
    return abandoned;
}

void THIHTTP_Get::Shared::abandon() {
    std::vector<HINTERNET> handles;
    {
        std::lock_guard lock(mutex);
        abandoned = true;
        handles.swap(open);
    }
    std::for_each(handles.rbegin(), handles.rend(), InternetCloseHandle);
}

// A handle of the running transfer, closed when it goes unless the element
// closed it first.
class THIHTTP_Get::Handle {
public:
    Handle(Shared& shared, HINTERNET handle)
        : shared_(shared), handle_(handle && shared.adopt(handle) ? handle : nullptr) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }
    void reset() {
        if (handle_) shared_.close(std::exchange(handle_, nullptr));
    }
    HINTERNET get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    Shared& shared_;
    HINTERNET handle_;
};

THIHTTP_Get::THIHTTP_Get(std::shared_ptr<TransferLine> line) : line_(std::move(line)) {}

THIHTTP_Get::~THIHTTP_Get() {
    shared_->abandon();  // ends a blocked call where the platform allows
    bridge_.shutdown();  // releases a job that waits for the GUI thread
    std::unique_lock lock(shared_->mutex);
    shared_->settled.wait(lock, [&] { return !shared_->reporting; });
}

void THIHTTP_Get::work(std::uint16_t port, TData& d) {
    if (port == In::stop) {
        shared_->stopRequested = true;
        return;
    }
    if (port != In::download) return Element::work(port, d);
    if (shared_->busy.exchange(true)) return;

    Settings settings{URL, FileName, IdleTimeout > 0 ? static_cast<DWORD>(IdleTimeout) : INFINITE, MaxSize};
    if (url.joined()) {
        TData v;
        read(url, v);
        if (!v.isBreak()) settings.address = toText(v);
    }
    shared_->stopRequested = false;

    if (Wait) {
        transfer(*shared_, settings, [this](Kind kind, TData item, std::shared_ptr<ByteStream>, bool) {
            if (engine().on()) fire(output(kind), item);
            return true;
        });
        return;
    }

    auto job = [this, shared = shared_, settings = std::move(settings)] {
        if (shared->gone()) return;
        std::vector<Held> held;
        transfer(*shared, settings,
                 [this, &shared, &held](Kind kind, TData item, std::shared_ptr<ByteStream> holder, bool more) {
                     held.push_back({kind, std::move(item), std::move(holder)});
                     return more || reportFromJob(this, *shared, std::exchange(held, {}));
                 });
    };
    if (!line_->submit(std::move(job), Background ? TransferLine::Turn::Queued : TransferLine::Turn::Now)) {
        // No thread, no transfer: it ends at once, as one that cannot connect.
        engine().log().record("HTTP transfer", "no worker thread could be started");
        shared_->busy = false;
        if (engine().on()) {
            fireInt(failed, static_cast<std::int32_t>(Failure::Unreachable));
            fireNull(done);
        }
    }
}

void THIHTTP_Get::get(std::uint16_t port, TData& out) {
    if (port != Get::busy) return Element::get(port, out);
    out = TData::of(shared_->busy ? 1 : 0);
}

const Output& THIHTTP_Get::output(Kind kind) const {
    switch (kind) {
    case Kind::progress:
        return progress;
    case Kind::content:
        return content;
    case Kind::failed:
        return failed;
    case Kind::done:
        break;
    }
    return done;
}

bool THIHTTP_Get::reportFromJob(THIHTTP_Get* element, Shared& shared, std::vector<Held> reports) {
    {
        std::lock_guard lock(shared.mutex);
        if (shared.abandoned) return false;
        shared.reporting = true;
    }
    // The element waits for `reporting` to clear before it goes, so it is still here.
    const bool ran =
        element->bridge_.runOnGui([element, reports = std::move(reports)]() mutable {
            for (Held& r : reports)
                if (engine().on()) fire(element->output(r.kind), r.item);
        });
    std::lock_guard lock(shared.mutex);
    shared.reporting = false;
    shared.settled.notify_all();
    return ran;
}

void THIHTTP_Get::transfer(Shared& shared, const Settings& settings, const Report& report) {
    if (const std::optional<Failure> failure = fetch(shared, settings, report))
        report(Kind::failed, TData::of(static_cast<std::int32_t>(*failure)), nullptr, false);
    shared.busy = false;
    report(Kind::done, TData(), nullptr, false);
}

std::optional<Failure> THIHTTP_Get::fetch(Shared& shared, const Settings& settings, const Report& report) {
    const std::optional<Address> address = httpAddress(wide(settings.address));
    if (!address) return Failure::Unreachable;
    // What a failed call means; nothing when the element has gone, which may be why it failed.
    const auto failure = [&](Failure otherwise, Clock::time_point started) -> std::optional<Failure> {
        const DWORD error = GetLastError();
        if (shared.gone()) return std::nullopt;
        return failureOf(error, otherwise, started, settings.idleMs);
    };
    const auto unreachable = [&] { return failure(Failure::Unreachable, Clock::now()); };

    // Parents before children: each is closed after the ones opened from it.
    const Handle session(shared, InternetOpenW(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session) return unreachable();
    setTimeouts(session.get(), settings.idleMs);
    const Handle connection(shared, InternetConnectW(session.get(), address->host.c_str(), address->port, nullptr,
                                                     nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return unreachable();
    setTimeouts(connection.get(), settings.idleMs);
    Handle request(shared, HttpOpenRequestW(connection.get(), nullptr, address->object.c_str(), nullptr, nullptr,
                                            nullptr, kOpenFlags | (address->secure ? INTERNET_FLAG_SECURE : 0), 0));
    if (!request) return unreachable();
    setTimeouts(request.get(), settings.idleMs);

    Clock::time_point started = Clock::now();
    if (!HttpSendRequestW(request.get(), nullptr, 0, nullptr, 0))
        return failure(Failure::Unreachable, started);
    if (statusOf(request.get()) >= 400) return Failure::SiteError;
    const std::optional<std::uint64_t> announced = announcedLength(request.get());
    const bool capped = settings.maxSize > 0;
    if (capped && announced && *announced > settings.maxSize) return Failure::TooLarge;

    // The partial file goes with any failure below, before `failed` is reported.
    std::shared_ptr<MemoryStream> buffer;
    std::optional<PendingFile> file;
    if (settings.fileName.empty())
        buffer = std::make_shared<MemoryStream>();
    else if (!file.emplace(settings.fileName).ok())
        return Failure::NotSaved;

    char piece[kPieceSize];
    std::uint64_t total = 0;
    bool stopped = false;
    for (;;) {
        if (shared.gone()) return std::nullopt;
        // Waiting for data to arrive is what may take long; the read then takes what is there.
        started = Clock::now();
        DWORD available = 0;
        DWORD n = 0;
        if (!InternetQueryDataAvailable(request.get(), &available, 0, 0) ||
            (available > 0 && !InternetReadFile(request.get(), piece, std::min(available, kPieceSize), &n)))
            return failure(Failure::Dropped, started);
        // A socket that timed out may look like the end of the body.
        if (n == 0 && failureOf(ERROR_SUCCESS, Failure::Dropped, started, settings.idleMs) == Failure::TimedOut)
            return Failure::TimedOut;
        if (capped && total + n > settings.maxSize) return Failure::TooLarge;
        if (buffer) {
            try {
                buffer->write(piece, n);
            } catch (const std::bad_alloc&) {
                return Failure::TooLarge;  // too big for this machine's memory
            }
        } else if (!file->write(std::string_view(piece, n))) {
            return Failure::NotSaved;
        }
        total += n;
        // Once the announced body is all in, nothing is left to wait for: the last
        // piece's progress, the final empty read's and the answer reach the chain in
        // one turn (at start-up, the first quote comes before the window paints).
        const bool whole = n == 0 || (announced && total == *announced && !shared.stopRequested);
        if (!report(Kind::progress, TData::of(asReported(total)), nullptr, whole)) return std::nullopt;
        if (n == 0) break;
        if (shared.stopRequested) {
            stopped = true;
            break;
        }
    }
    if (stopped && file) return Failure::Stopped;
    if (!stopped && announced && total < *announced) return Failure::Dropped;
    request.reset();

    if (buffer) {
        buffer->seek(0);
        TData item = TData::ofStream(buffer.get());
        report(Kind::content, std::move(item), std::move(buffer), false);
    } else {
        if (!file->commit()) return Failure::NotSaved;
        report(Kind::content, TData(), nullptr, false);
    }
    return std::nullopt;
}

}  // namespace citrelle
