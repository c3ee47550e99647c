// Connectivity check: does the reachability host resolve to an address?
//
// Ports:
//   work input 0 `check`: starts resolving `Host` on the transfer line (on a
//       thread of its own while a transfer runs, so that a slow site does not
//       hold back the offline message) and returns at once; a check while one
//       is under way is dropped (that one's answer serves it).
//   output `result`: integer 1 when `Host` resolved, else 0; fired on the GUI
//       thread through a GuiBridge, only while the engine is on.
//
// The resolver cannot be cancelled (GetAddrInfoExCancel needs Windows 8, and
// the program runs on older systems), and a slow one may take as long as its
// DNS time-outs. So destruction does not wait for it: the job owns what it
// uses while resolving (its copies of the host and the resolver, and the
// state it shares with the element), and touches the element only to hand
// over its answer, which the element's destruction either forbids or waits
// for. A job handing over its answer is released by the bridge's shutdown;
// one still resolving ends later without reporting.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/element.h"
#include "core/win/gui_bridge.h"
#include "core/win/transfer_line.h"

namespace citrelle {

class THINET : public Element {
public:
    struct In {
        enum : std::uint16_t { check = 0 };
    };

    // Tells whether a host name resolves; blocks its thread until it knows.
    using Resolver = std::function<bool(const std::string& host)>;

    // Must be constructed on the GUI thread: the result comes back to it.
    // Tests hand in a resolver they control.
    explicit THINET(Resolver resolver = &THINET::resolves,
                    std::shared_ptr<TransferLine> line = TransferLine::make());
    ~THINET() override;

    std::string Host;

    Output result;

    void work(std::uint16_t port, TData& d) override;

    // Starts the socket library, resolves `host` and shuts the library down again.
    static bool resolves(const std::string& host);

private:
    // Between the element and its worker, which may outlive it.
    struct Shared {
        std::mutex mutex;
        std::condition_variable settled;
        bool abandoned = false;  // the element has gone: nothing more to report
        bool running = false;    // a check is queued or has not finished yet
        bool reporting = false;  // the job is inside the bridge
    };

    Resolver resolver_;
    std::shared_ptr<TransferLine> line_;
    std::shared_ptr<Shared> shared_;
    GuiBridge bridge_;
};

}  // namespace citrelle
