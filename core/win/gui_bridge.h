// Hands work from worker threads to the GUI thread and waits until it has run.
//
// The bridge owns a message-only window, made on the thread that constructs the
// bridge (the GUI thread). A worker calls runOnGui(): the task is queued, the
// window is told, and the worker blocks until the GUI thread has run the task
// from its message loop, or until the bridge shuts down. After shutdown every
// waiting worker is released and later calls return false at once, so a worker
// can never hang on a GUI thread that no longer answers.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/win/handles.h"

namespace citrelle {

class GuiBridge {
public:
    GuiBridge();
    GuiBridge(const GuiBridge&) = delete;
    GuiBridge& operator=(const GuiBridge&) = delete;
    // Shuts down; must run on the GUI thread (it destroys the window).
    ~GuiBridge();

    // Any thread but the GUI thread. True when the GUI thread ran the task;
    // false when the bridge was shut down first (the task then never runs).
    bool runOnGui(std::function<void()> task);

    // Releases every waiting worker; queued tasks are dropped. Idempotent.
    void shutdown();

private:
    struct Request {
        std::function<void()> task;
        bool finished = false;
        bool ran = false;
    };
    // Shared with the window, so a task that destroys the bridge cannot pull
    // the queue out from under the message handler that is running it.
    struct State : std::enable_shared_from_this<State> {
        std::mutex mutex;
        std::condition_variable settled;
        std::deque<std::shared_ptr<Request>> queue;
        // Requests whose tasks the GUI thread is running (more than one when a
        // task runs a nested message loop).
        std::vector<std::shared_ptr<Request>> running;
        bool closed = false;

        void runNext();
    };

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::shared_ptr<State> state_;
    UniqueWindow window_;
};

}  // namespace citrelle
