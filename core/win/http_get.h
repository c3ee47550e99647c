// One HTTP GET transfer at a time, run on a worker thread of its own.
//
// Ports:
//   work input 0 `download`: starts a transfer; dropped while one is running.
//   work input 1 `stop`: the running transfer ends after the piece it is reading.
//   data output 0 `busy`: 1 from `download` until just before `done`, else 0.
//   data input `url`: when joined, its text replaces `URL` (read when the transfer starts).
//   outputs, in the order a transfer reports:
//     `progress` (integer: body bytes read so far) after every piece, the final
//         empty read included;
//     then either `content`, when the whole answer has arrived (or as much as
//         came before a `stop` in memory mode): memory mode (`FileName` empty)
//         a Stream holding the whole body at its start, freed when the chain
//         returns; file mode NULL, once the new file has replaced `FileName`;
//     or `failed` (integer, a Failure) when the transfer gives no usable
//         answer; nothing of such an answer reaches `content` or `FileName`;
//     `done` (NULL), the last report of every transfer, successful or not.
//   So each transfer reports some progress, at most one of `content` and
//   `failed`, and exactly one `done`.
//
// A transfer ends on its own: when nothing arrives for `IdleTimeout` ms
// (connecting, waiting for the headers, each read of the body), and when the
// body passes `MaxSize` bytes, which are all it ever holds. File mode writes
// the body to "<FileName>.part" and moves it over `FileName` only when the
// transfer completed, so `FileName` always keeps the last whole page.
//
// The worker never touches the scheme: each report runs on the GUI thread
// through a GuiBridge while the worker waits, and only while the engine is on.
// Destroying the element ends a running transfer promptly. WinINet runs in
// asynchronous mode and the worker waits for each operation together with a
// cancel event: closing a handle does not break a blocked synchronous call
// everywhere (Wine finishes it only when the server answers), a cancelled wait
// does. The destructor sets the event and releases any waiting report; the
// worker then closes its handles and is joined.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/element.h"
#include "core/win/gui_bridge.h"

namespace citrelle {

class THIHTTP_Get : public Element {
public:
    struct In {
        enum : std::uint16_t { download = 0, stop = 1 };
    };
    struct Get {
        enum : std::uint16_t { busy = 0 };
    };

    // Must be constructed on the GUI thread: the reports come back to it.
    THIHTTP_Get();
    ~THIHTTP_Get() override;

    // Why a transfer gave no usable answer: the integer `failed` carries.
    enum class Failure : std::int32_t {
        Unreachable = 1,  // not an HTTP address, unknown host, refused, or closed before the headers
        SiteError = 2,    // HTTP status 400 or above; its body is not read
        TooLarge = 3,     // the body is announced or grows past `MaxSize`
        TimedOut = 4,     // nothing arrived for `IdleTimeout` ms
        Dropped = 5,      // the body ended early (short of its announced length) or a read failed
        NotSaved = 6,     // file mode: the file could not be written or put in place
        Stopped = 7,      // file mode: `stop` cut the body short, so `FileName` is left alone
    };

    std::string URL;
    std::string FileName;  // empty: the body stays in memory
    // Run the transfer on the calling thread, reporting directly; download returns when it is done.
    bool Wait = false;
    // Milliseconds in which nothing arrives after which a transfer is given up; 0: never.
    int IdleTimeout = 20000;
    // The largest body taken, in bytes; 0: no cap.
    std::uint64_t MaxSize = 0;

    DataInput url;
    Output content;
    Output progress;
    Output failed;
    Output done;

    void work(std::uint16_t port, TData& d) override;
    void get(std::uint16_t port, TData& out) override;

private:
    struct KernelHandleFree {
        void operator()(HANDLE h) const { CloseHandle(h); }
    };
    using UniqueHandle = std::unique_ptr<void, KernelHandleFree>;

    // Hands one report to the chain and returns when it has run; false when
    // nobody can take reports any more. `holder` keeps the item's stream alive
    // for as long as the chain may use it.
    using Report = std::function<bool(const Output&, TData, std::shared_ptr<ByteStream> holder)>;

    struct Settings {
        std::string address;
        std::string fileName;
        DWORD idleMs;
        std::uint64_t maxSize;
    };

    void transfer(const Settings& settings, const Report& report);
    // Runs the transfer up to its answer: the failure to report, or nothing
    // when the answer went to `content` or nobody takes reports any more.
    std::optional<Failure> fetch(const Settings& settings, const Report& report);

    std::atomic<bool> busy_{false};
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> closing_{false};
    // Set when the element goes: ends every wait of the worker at once.
    UniqueHandle cancel_;
    GuiBridge bridge_;
    std::thread worker_;
    // The worker before `worker_`, perhaps still handing over its done report;
    // `worker_` joins it before its own first report.
    std::thread previous_;
};

}  // namespace citrelle
