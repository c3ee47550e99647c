// Hands work from worker threads to the GUI thread and waits until it has run.
//
// The bridge is a receiver of the GUI thread's message window (see
// message_window.h), made on the thread that constructs the bridge (the GUI
// thread). A worker calls runOnGui(): the task is queued, the window is told,
// and the worker blocks until the GUI thread has run the task from its message
// loop, or until the bridge shuts down. The bridge shuts down when it is
// destroyed, when shutdown() is called and when the running engine is switched
// off: every waiting worker is released and later calls return false at once,
// so a worker can never hang on a GUI thread that no longer answers.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/win/message_window.h"

namespace citrelle {

class GuiBridge {
public:
    GuiBridge();
    GuiBridge(const GuiBridge&) = delete;
    GuiBridge& operator=(const GuiBridge&) = delete;
    // Shuts down; must run on the GUI thread.
    ~GuiBridge();

    // Any thread but the GUI thread. True when the GUI thread ran the task;
    // false when the bridge was shut down first (the task then never runs).
    // A task that throws counts as run; the exception goes to the fault log.
    bool runOnGui(std::function<void()> task);

    // Releases every waiting worker; queued tasks are dropped. Idempotent.
    void shutdown();

private:
    struct Request {
        std::function<void()> task;
        bool finished = false;
        bool ran = false;
    };
    // Shared with the window's receiver, so a task that destroys the bridge
    // cannot pull the queue out from under the handler that is running it.
    struct State {
        std::mutex mutex;
        std::condition_variable settled;
        std::deque<std::shared_ptr<Request>> queue;
        // Requests whose tasks the GUI thread is running (more than one when a
        // task runs a nested message loop).
        std::vector<std::shared_ptr<Request>> running;
        bool closed = false;

        void runNext();
        void close();
    };

    std::shared_ptr<State> state_;
    MessageWindow::Receiver receiver_;
};

}  // namespace citrelle
