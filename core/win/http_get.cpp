#include "core/win/http_get.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>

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

struct InternetHandleFree {
    void operator()(HINTERNET h) const { InternetCloseHandle(h); }
};
using UniqueInternet = std::unique_ptr<void, InternetHandleFree>;

std::int32_t asReported(std::uint64_t total) {
    return static_cast<std::int32_t>(std::min<std::uint64_t>(total, std::numeric_limits<std::int32_t>::max()));
}

// The address of an HTTP or HTTPS resource with a host. Anything else could
// never be fetched, and asynchronous WinINet may never report on it at all.
bool isHttpAddress(const std::wstring& address) {
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = 1;  // asks for the host's position and length
    if (!InternetCrackUrlW(address.c_str(), 0, 0, &parts)) return false;
    return (parts.nScheme == INTERNET_SCHEME_HTTP || parts.nScheme == INTERNET_SCHEME_HTTPS) &&
           parts.dwHostNameLength > 0;
}

// What WinINet tells about one transfer, and the memory its pending operations
// write to. WinINet may still complete an operation after the worker has given
// up on it, so the object keeps itself alive until the closing notice of the
// session handle: the session outlives all its children, so that notice is the
// last call WinINet makes with this context.
class AsyncRequest : public std::enable_shared_from_this<AsyncRequest> {
public:
    // Made only through create().
    AsyncRequest() : completed_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

    static std::shared_ptr<AsyncRequest> create() {
        auto request = std::make_shared<AsyncRequest>();
        return request->completed_ ? request : nullptr;
    }

    // Routes the session's notices, and those of every handle opened from it
    // with context(), here. False when the session takes no context.
    bool attach(HINTERNET session) {
        DWORD_PTR value = context();
        if (!InternetSetOptionW(session, INTERNET_OPTION_CONTEXT_VALUE, &value, sizeof value)) return false;
        {
            std::lock_guard lock(mutex_);
            session_ = session;
            self_ = shared_from_this();
        }
        InternetSetStatusCallbackW(session, &AsyncRequest::callback);
        return true;
    }

    DWORD_PTR context() { return reinterpret_cast<DWORD_PTR>(this); }
    HANDLE completed() const { return completed_.get(); }
    // Before each call that may pend: forget an earlier completion.
    void arm() { ResetEvent(completed_.get()); }
    DWORD_PTR result() {
        std::lock_guard lock(mutex_);
        return result_;
    }
    // The error code of a completed operation that failed.
    DWORD error() {
        std::lock_guard lock(mutex_);
        return error_;
    }

    // Written by WinINet, possibly after the worker has gone.
    DWORD available = 0;
    DWORD read = 0;
    char piece[kPieceSize];

private:
    static void CALLBACK callback(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info, DWORD) {
        auto* request = reinterpret_cast<AsyncRequest*>(context);
        if (!request) return;
        if (status == INTERNET_STATUS_REQUEST_COMPLETE) {
            std::lock_guard lock(request->mutex_);
            const auto* outcome = static_cast<INTERNET_ASYNC_RESULT*>(info);
            request->result_ = outcome->dwResult;
            request->error_ = outcome->dwError;
            SetEvent(request->completed_.get());
        } else if (status == INTERNET_STATUS_HANDLE_CLOSING) {
            std::shared_ptr<AsyncRequest> last;  // released after the lock
            std::lock_guard lock(request->mutex_);
            if (handle == request->session_) last = std::move(request->self_);
        }
    }

    struct KernelHandleFree {
        void operator()(HANDLE h) const { CloseHandle(h); }
    };

    std::unique_ptr<void, KernelHandleFree> completed_;
    std::mutex mutex_;
    DWORD_PTR result_ = 0;
    DWORD error_ = 0;
    HINTERNET session_ = nullptr;
    std::shared_ptr<AsyncRequest> self_;
};

using Failure = THIHTTP_Get::Failure;

enum class Waited { Completed, Cancelled, TimedOut };

// Waits for a pending WinINet operation, for at most `idleMs`.
Waited await(HANDLE completed, HANDLE cancel, DWORD idleMs) {
    const HANDLE events[2] = {completed, cancel};
    switch (WaitForMultipleObjects(2, events, FALSE, idleMs)) {
    case WAIT_OBJECT_0:
        return Waited::Completed;
    case WAIT_TIMEOUT:
        return Waited::TimedOut;
    default:
        return Waited::Cancelled;
    }
}

// A failed operation's error, as the failure it means; the platform's own
// time limit counts as ours.
Failure failureOf(DWORD error, Failure otherwise) {
    return error == ERROR_INTERNET_TIMEOUT ? Failure::TimedOut : otherwise;
}

// What one read of the body gave: a piece in request.piece (0 bytes at the
// end of the body), or why there is none.
struct Piece {
    DWORD length = 0;
    std::optional<Failure> failure;
    bool cancelled = false;
};

template <class Await>
Piece readPiece(AsyncRequest& request, HINTERNET handle, const Await& await) {
    const auto pending = [&]() -> std::optional<Piece> {
        if (GetLastError() != ERROR_IO_PENDING) return Piece{0, failureOf(GetLastError(), Failure::Dropped)};
        switch (await(request.completed())) {
        case Waited::Cancelled:
            return Piece{0, std::nullopt, true};
        case Waited::TimedOut:
            return Piece{0, Failure::TimedOut};
        case Waited::Completed:
            break;
        }
        if (!request.result()) return Piece{0, failureOf(request.error(), Failure::Dropped)};
        return std::nullopt;
    };
    // Waiting for data to arrive is what may take long; the read itself then takes what is there.
    for (;;) {
        request.arm();
        request.available = 0;
        if (InternetQueryDataAvailable(handle, &request.available, 0, 0)) break;
        if (auto ended = pending()) return *ended;
    }
    if (request.available == 0) return {};
    request.arm();
    request.read = 0;
    if (!InternetReadFile(handle, request.piece, std::min(request.available, kPieceSize), &request.read)) {
        if (auto ended = pending()) return *ended;
    }
    return {request.read};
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

}  // namespace

THIHTTP_Get::THIHTTP_Get() : cancel_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

THIHTTP_Get::~THIHTTP_Get() {
    closing_ = true;
    stopRequested_ = true;
    SetEvent(cancel_.get());  // ends a wait for a slow server
    bridge_.shutdown();       // releases a worker that waits for the GUI thread
    if (worker_.joinable()) worker_.join();
    if (previous_.joinable()) previous_.join();
}

void THIHTTP_Get::work(std::uint16_t port, TData& d) {
    if (port == In::stop) {
        stopRequested_ = true;
        return;
    }
    if (port != In::download) return Element::work(port, d);
    if (busy_.exchange(true)) return;

    Settings settings{URL, FileName, IdleTimeout > 0 ? static_cast<DWORD>(IdleTimeout) : INFINITE, MaxSize};
    if (url.joined()) {
        TData v;
        read(url, v);
        if (!v.isBreak()) settings.address = toText(v);
    }
    stopRequested_ = false;

    if (Wait) {
        transfer(settings, [](const Output& out, TData item, std::shared_ptr<ByteStream>) {
            if (engine().on()) fire(out, item);
            return true;
        });
        return;
    }

    previous_ = std::move(worker_);
    try {
        worker_ = std::thread([this, settings = std::move(settings)] {
            if (previous_.joinable()) previous_.join();
            try {
                transfer(settings, [this](const Output& out, TData item, std::shared_ptr<ByteStream> holder) {
                    return bridge_.runOnGui([&out, item = std::move(item), holder = std::move(holder)]() mutable {
                        if (engine().on()) fire(out, item);
                    });
                });
            } catch (...) {
                // Nothing may leave a thread's function; the element can start the next transfer.
                engine().log().recordException("HTTP transfer, worker thread");
                busy_ = false;
            }
        });
    } catch (const std::system_error&) {
        // No thread, no transfer: it ends at once, as one that cannot connect.
        engine().log().recordException("HTTP transfer, starting its worker thread");
        worker_ = std::move(previous_);
        busy_ = false;
        if (engine().on()) {
            fireInt(failed, static_cast<std::int32_t>(Failure::Unreachable));
            fireNull(done);
        }
    }
}

void THIHTTP_Get::get(std::uint16_t port, TData& out) {
    if (port != Get::busy) return Element::get(port, out);
    out = TData::of(busy_ ? 1 : 0);
}

void THIHTTP_Get::transfer(const Settings& settings, const Report& report) {
    if (const std::optional<Failure> failure = fetch(settings, report))
        report(failed, TData::of(static_cast<std::int32_t>(*failure)), nullptr);
    busy_ = false;
    report(done, TData(), nullptr);
}

std::optional<Failure> THIHTTP_Get::fetch(const Settings& settings, const Report& report) {
    const auto wait = [this, &settings](HANDLE completed) { return await(completed, cancel_.get(), settings.idleMs); };
    const std::wstring address = wide(settings.address);
    if (!isHttpAddress(address)) return Failure::Unreachable;
    // Declared before the request, so closed after it: the session takes with it
    // a pending open that was given up.
    UniqueInternet session(InternetOpenW(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC));
    const auto async = AsyncRequest::create();
    if (!session || !async || !async->attach(session.get())) return Failure::Unreachable;

    async->arm();
    UniqueInternet request(InternetOpenUrlW(session.get(), address.c_str(), nullptr, 0, kOpenFlags, async->context()));
    if (!request) {
        if (GetLastError() != ERROR_IO_PENDING) return failureOf(GetLastError(), Failure::Unreachable);
        switch (wait(async->completed())) {
        case Waited::Cancelled:
            return std::nullopt;
        case Waited::TimedOut:
            return Failure::TimedOut;
        case Waited::Completed:
            break;
        }
        request.reset(reinterpret_cast<HINTERNET>(async->result()));
        if (!request) return failureOf(async->error(), Failure::Unreachable);
    }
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

    std::uint64_t total = 0;
    bool stopped = false;
    for (;;) {
        if (closing_) return std::nullopt;
        const Piece piece = readPiece(*async, request.get(), wait);
        if (piece.cancelled) return std::nullopt;
        if (piece.failure) return piece.failure;
        const DWORD n = piece.length;
        if (capped && total + n > settings.maxSize) return Failure::TooLarge;
        if (buffer) {
            try {
                buffer->write(async->piece, n);
            } catch (const std::bad_alloc&) {
                return Failure::TooLarge;  // too big for this machine's memory
            }
        } else if (!file->write(std::string_view(async->piece, n))) {
            return Failure::NotSaved;
        }
        total += n;
        if (!report(progress, TData::of(asReported(total)), nullptr)) return std::nullopt;
        if (n == 0) break;
        if (stopRequested_) {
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
        report(content, std::move(item), std::move(buffer));
    } else {
        if (!file->commit()) return Failure::NotSaved;
        report(content, TData(), nullptr);
    }
    return std::nullopt;
}

}  // namespace citrelle
