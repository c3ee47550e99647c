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
// The transfer runs as a job on a TransferLine (one the element makes for
// itself unless it is handed the program's), with blocking WinINet calls and
// the socket time-outs set to `IdleTimeout`. It never touches the scheme:
// each report runs on the GUI thread through a GuiBridge while the job waits,
// and only while the engine is on. Once the announced body is all in, the last
// piece's progress, the final empty read's and the answer run in one turn of
// the GUI thread, with nothing between them. Destroying the element ends a
// running transfer promptly: it closes the transfer's handles, which ends a
// blocked call where the platform allows, releases a report that waits for the
// GUI thread, and returns without waiting for the job, which then ends by
// itself (at the latest when its call times out) without reporting.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/element.h"
#include "core/win/gui_bridge.h"
#include "core/win/transfer_line.h"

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
    // Transfers handed one line take turns on its worker.
    explicit THIHTTP_Get(std::shared_ptr<TransferLine> line = TransferLine::make());
    ~THIHTTP_Get() override;

    // Why a transfer gave no usable answer: the integer `failed` carries.
    enum class Failure : std::int32_t {
        // Not an HTTP(S) address, unknown host, refused, or closed before the headers.
        Unreachable = 1,
        SiteError = 2,    // HTTP status 400 or above; its body is not read
        TooLarge = 3,     // the body is announced or grows past `MaxSize`
        TimedOut = 4,     // nothing arrived for `IdleTimeout` ms
        Dropped = 5,      // the body ended early (short of its announced length) or a read failed
        NotSaved = 6,     // file mode: the file could not be written or put in place
        // HTTPS: the system does not trust the site's certificate (unknown
        // issuer, another host's name, expired or revoked).
        Untrusted = 7,
        Stopped = 8,      // file mode: `stop` cut the body short, so `FileName` is left alone; always the last
    };

    std::string URL;
    std::string FileName;  // empty: the body stays in memory
    // Run the transfer on the calling thread, reporting directly; download returns when it is done.
    bool Wait = false;
    // Nobody waits for this transfer: it takes its turn behind the others on the line.
    bool Background = false;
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
    enum class Kind { progress, content, failed, done };
    // Hands one report to the chain and returns when it has run; false when
    // nobody can take reports any more. `holder` keeps the item's stream alive
    // for as long as the chain may use it. With `more`, another report follows at
    // once: this one is held and runs with the next ones, up to one without
    // `more`, in one turn of the GUI thread (between turns the window paints).
    using Report = std::function<bool(Kind, TData, std::shared_ptr<ByteStream> holder, bool more)>;
    struct Held {
        Kind kind;
        TData item;
        std::shared_ptr<ByteStream> holder;
    };

    struct Settings {
        std::string address;
        std::string fileName;
        DWORD idleMs;
        std::uint64_t maxSize;
    };

    // Between the element and its job, which may outlive it.
    struct Shared {
        std::mutex mutex;
        std::condition_variable settled;
        bool abandoned = false;  // the element has gone: nothing more to report
        bool reporting = false;  // the job is inside the bridge
        std::vector<HINTERNET> open;  // the job's handles, parents first
        std::atomic<bool> busy{false};
        std::atomic<bool> stopRequested{false};

        // Takes a handle the job opened; false (and closed) once the element has gone.
        bool adopt(HINTERNET handle);
        // Closes a handle of the job's unless the element closed it already.
        void close(HINTERNET handle);
        bool gone();
        // The element goes: closes every open handle, children first.
        void abandon();
    };

    class Handle;

    static void transfer(Shared& shared, const Settings& settings, const Report& report);
    // Runs the transfer up to its answer: the failure to report, or nothing
    // when the answer went to `content` or nobody takes reports any more.
    static std::optional<Failure> fetch(Shared& shared, const Settings& settings, const Report& report);
    const Output& output(Kind kind) const;
    // The job's way to the chain: through the element's bridge while the element
    // lives, which `shared` tells; the element is not touched otherwise.
    static bool reportFromJob(THIHTTP_Get* element, Shared& shared, std::vector<Held> reports);

    std::shared_ptr<TransferLine> line_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    GuiBridge bridge_;
};

}  // namespace citrelle
