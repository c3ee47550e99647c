#include "core/win/http_get.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>

#include "core/streams.h"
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
            request->result_ = static_cast<INTERNET_ASYNC_RESULT*>(info)->dwResult;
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
    HINTERNET session_ = nullptr;
    std::shared_ptr<AsyncRequest> self_;
};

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

    std::string address = URL;
    if (url.joined()) {
        TData v;
        read(url, v);
        if (!v.isBreak()) address = toText(v);
    }
    stopRequested_ = false;

    if (Wait) {
        transfer(address, FileName, [](const Output& out, TData item, std::shared_ptr<ByteStream>) {
            if (engine().on()) fire(out, item);
            return true;
        });
        return;
    }

    previous_ = std::move(worker_);
    try {
        worker_ = std::thread([this, address, fileName = FileName] {
            if (previous_.joinable()) previous_.join();
            try {
                transfer(address, fileName, [this](const Output& out, TData item, std::shared_ptr<ByteStream> holder) {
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
        if (engine().on()) fireNull(done);
    }
}

void THIHTTP_Get::get(std::uint16_t port, TData& out) {
    if (port != Get::busy) return Element::get(port, out);
    out = TData::of(busy_ ? 1 : 0);
}

bool THIHTTP_Get::await(HANDLE completed) const {
    const HANDLE events[2] = {completed, cancel_.get()};
    return WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0;
}

namespace {

// Reads the next piece into request.piece: its length (0 at the end of the
// body or on a failed read), or nothing when the wait was cancelled.
template <class Await>
std::optional<DWORD> readPiece(AsyncRequest& request, HINTERNET handle, const Await& await) {
    // Waiting for data to arrive is what may take long; the read itself then takes what is there.
    for (;;) {
        request.arm();
        request.available = 0;
        if (InternetQueryDataAvailable(handle, &request.available, 0, 0)) break;
        if (GetLastError() != ERROR_IO_PENDING) return 0;
        if (!await(request.completed())) return std::nullopt;
        if (!request.result()) return 0;
    }
    if (request.available == 0) return 0;
    request.arm();
    request.read = 0;
    if (InternetReadFile(handle, request.piece, std::min(request.available, kPieceSize), &request.read))
        return request.read;
    if (GetLastError() != ERROR_IO_PENDING) return 0;
    if (!await(request.completed())) return std::nullopt;
    return request.result() ? request.read : 0;
}

}  // namespace

void THIHTTP_Get::transfer(const std::string& address, const std::string& fileName, const Report& report) {
    const auto await = [this](HANDLE completed) { return this->await(completed); };
    const std::wstring wideAddress = wide(address);
    UniqueInternet session(InternetOpenW(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC));
    auto async = AsyncRequest::create();
    if (session && async && isHttpAddress(wideAddress) && async->attach(session.get())) {
        async->arm();
        UniqueInternet request(
            InternetOpenUrlW(session.get(), wideAddress.c_str(), nullptr, 0, kOpenFlags, async->context()));
        // A pending open that is cancelled is left to the session's close below, which takes its children along.
        if (!request && GetLastError() == ERROR_IO_PENDING && await(async->completed()))
            request.reset(reinterpret_cast<HINTERNET>(async->result()));

        if (request) {
            const bool inMemory = fileName.empty();
            std::shared_ptr<MemoryStream> buffer;
            std::unique_ptr<FileStream> file;
            if (inMemory) {
                buffer = std::make_shared<MemoryStream>();
            } else {
                file = FileStream::open(fileName, FileStream::Mode::Create);  // none: the bytes go nowhere
            }

            bool reporting = true;
            std::uint64_t total = 0;
            for (;;) {
                const std::optional<DWORD> got = closing_ ? std::nullopt : readPiece(*async, request.get(), await);
                if (!got) {
                    reporting = false;
                    break;
                }
                const DWORD n = *got;
                bool full = false;
                try {
                    if (buffer) buffer->write(async->piece, n);
                } catch (const std::bad_alloc&) {
                    full = true;  // a body too big for memory ends here, keeping what fitted
                }
                if (file) file->write(async->piece, n);
                total += n;
                reporting = report(progress, TData::of(asReported(total)), nullptr);
                if (!reporting || n == 0 || full || stopRequested_) break;
            }
            request.reset();

            if (reporting) {
                if (inMemory) {
                    buffer->seek(0);
                    TData item = TData::ofStream(buffer.get());
                    report(content, std::move(item), std::move(buffer));
                } else {
                    file.reset();
                    report(content, TData(), nullptr);
                }
            }
        }
        session.reset();
    }
    busy_ = false;
    report(done, TData(), nullptr);
}

}  // namespace citrelle
