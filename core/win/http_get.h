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
//     `content` once the address has opened: memory mode (`FileName` empty) a
//         Stream holding the whole body at its start, freed when the chain
//         returns; file mode NULL, the file closed by then;
//     `done` (NULL), the last report of every transfer, successful or not.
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
#include <functional>
#include <memory>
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

    std::string URL;
    std::string FileName;  // empty: the body stays in memory
    // Run the transfer on the calling thread, reporting directly; download returns when it is done.
    bool Wait = false;

    DataInput url;
    Output content;
    Output progress;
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

    void transfer(const std::string& address, const std::string& fileName, const Report& report);
    // Waits for a pending WinINet operation; false when the element is going away.
    bool await(HANDLE completed) const;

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
