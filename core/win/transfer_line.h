// Runs the program's network jobs, and the file writes that must not hold up
// the window (FileReplacer), on as few worker threads as keeps the user from
// waiting: under Wine every thread costs about a megabyte, and the start
// of the program asks for three jobs at once (the first quote, the update
// check, the connectivity check).
//
// A job is a blocking function. Jobs nobody waits for (`Turn::Queued`) run one
// at a time, in the order they came in. A job the user asked for (`Turn::Now`)
// goes ahead of them, and gets a thread of its own when every worker is inside
// a job, so it never waits behind a stalled one. A worker ends when it finds
// nothing it may run, so an idle program holds none.
//
// Workers are detached and keep the line alive while they run: a blocking
// job cannot always be interrupted, so nobody waits for a worker. Whoever
// submits a job must make it safe to outlive its submitter (see THIHTTP_Get
// and THINET).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace citrelle {

class TransferLine : public std::enable_shared_from_this<TransferLine> {
public:
    enum class Turn { Now, Queued };
    using Job = std::function<void()>;

    static std::shared_ptr<TransferLine> make() { return std::make_shared<TransferLine>(); }

    // False, and the job is dropped, when a worker it needed could not be started.
    bool submit(Job job, Turn turn);

private:
    struct Entry {
        Job job;
        Turn turn;
    };

    void serve();

    std::mutex mutex_;
    std::deque<Entry> queue_;  // the Now jobs first
    int workers_ = 0;          // started and not yet ended
    int inJob_ = 0;            // workers running a job
    bool queuedRunning_ = false;
};

}  // namespace citrelle
