/*
 * Resolves a host name away from the GUI thread and reports there whether an address was found.
 * work() marks a check as running and submits a job, which calls the resolver with no lock held
 * and hands its answer over through the bridge. Flags under one mutex, in a block the element and
 * the job share, settle whether the job may still touch the element.
 */
#include "core/win/net.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <utility>

#include "core/win/handles.h"

namespace citrelle {

namespace {

// The socket library, started for as long as the object lives.
class WinsockSession {
public:
    WinsockSession() {
        WSADATA data;
        started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;
    ~WinsockSession() {
        if (started_) WSACleanup();
    }
    bool started() const { return started_; }

private:
    bool started_ = false;
};

struct AddrInfoFree {
    void operator()(ADDRINFOW* info) const { FreeAddrInfoW(info); }
};

}  // namespace

bool THINET::resolves(const std::string& host) {
    if (host.empty()) return false;
    // Declared before the owner of the address list, so that the list is freed before WSACleanup
    // runs.
    WinsockSession session;
    if (!session.started()) return false;
    ADDRINFOW hints{};
    hints.ai_family = AF_UNSPEC;
    ADDRINFOW* found = nullptr;
    const int result = GetAddrInfoW(wide(host).c_str(), nullptr, &hints, &found);
    std::unique_ptr<ADDRINFOW, AddrInfoFree> owner(found);
    return result == 0 && found != nullptr;
}

THINET::THINET(Resolver resolver, std::shared_ptr<TransferLine> line)
    : resolver_(std::move(resolver)), line_(std::move(line)), shared_(std::make_shared<Shared>()) {}

// The order matters: once `abandoned` is set, no further job enters the bridge; shutdown releases
// one already inside; the wait then lasts until that job has left, since bridge_ is destroyed
// next.
THINET::~THINET() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->abandoned = true;
    }
    bridge_.shutdown();  // a job waiting for the GUI thread returns at once
    std::unique_lock lock(shared_->mutex);
    shared_->settled.wait(lock, [&] { return !shared_->reporting; });
}

void THINET::work(std::uint16_t port, TData&) {
    if (port != In::check) return;
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->running) return;
        shared_->running = true;
    }
    auto job = [this, shared = shared_, resolver = resolver_, host = Host] {
        std::unique_lock lock(shared->mutex);
        if (!shared->abandoned) {
            lock.unlock();
            const bool online = resolver(host);
            lock.lock();
            // The element may have gone while the resolver ran, so this is asked again. Setting
            // `reporting` under the same lock leaves no gap in which the destructor could miss the
            // job.
            if (!shared->abandoned) {
                shared->reporting = true;
                // A receiver of `result` may call work() on the GUI thread, which takes this mutex
                // while this thread waits in the bridge; holding it would deadlock.
                lock.unlock();
                bridge_.runOnGui([this, online] {
                    if (engine().on()) fireInt(result, online ? 1 : 0);
                });
                lock.lock();
                shared->reporting = false;
            }
        }
        shared->running = false;
        shared->settled.notify_all();
    };
    if (!line_->submit(std::move(job), TransferLine::Turn::Now)) {
        // No thread, no answer: the check is as if never asked.
        std::lock_guard lock(shared_->mutex);
        shared_->running = false;
    }
}

}  // namespace citrelle
