#include "core/win/transfer_line.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "core/element.h"

namespace citrelle {

bool TransferLine::submit(Job job, Turn turn) {
    std::lock_guard lock(mutex_);
    const auto firstQueued =
        std::find_if(queue_.begin(), queue_.end(), [](const Entry& e) { return e.turn == Turn::Queued; });
    const auto waitingNow = static_cast<int>(firstQueued - queue_.begin());
    // A worker between two jobs takes the front of the line next.
    const int between = workers_ - inJob_;
    const bool needsWorker = turn == Turn::Now ? between <= waitingNow : workers_ == 0;
    if (needsWorker) {
        try {
            std::thread([line = shared_from_this()] { line->serve(); }).detach();
        } catch (const std::system_error&) {
            return false;
        }
        ++workers_;
    }
    queue_.insert(turn == Turn::Now ? firstQueued : queue_.end(), Entry{std::move(job), turn});
    return true;
}

void TransferLine::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The Now jobs are at the front; a Queued one waits while another Queued one runs.
        const auto next = queue_.begin();
        if (next == queue_.end() || (next->turn == Turn::Queued && queuedRunning_)) break;
        const Turn turn = next->turn;
        Job job = std::move(next->job);
        queue_.pop_front();
        ++inJob_;
        if (turn == Turn::Queued) queuedRunning_ = true;
        lock.unlock();
        try {
            job();
        } catch (...) {
            // Nothing may leave a thread's function; the line serves the next job.
            engine().log().recordException("transfer line, worker thread");
        }
        job = nullptr;  // what the job holds goes before the worker takes the next
        lock.lock();
        --inJob_;
        if (turn == Turn::Queued) queuedRunning_ = false;
    }
    --workers_;
}

}  // namespace citrelle
