#include "core/win/gui_bridge.h"

namespace citrelle {

GuiBridge::GuiBridge()
    : state_(std::make_shared<State>()),
      receiver_([state = state_] { state->runNext(); }, [state = state_] { state->close(); }) {
    // Without a window no task could ever run: refuse them rather than hang.
    if (!receiver_.ready()) state_->closed = true;
}

GuiBridge::~GuiBridge() {
    shutdown();
}

void GuiBridge::shutdown() {
    state_->close();
}

void GuiBridge::State::close() {
    {
        std::lock_guard lock(mutex);
        closed = true;
        for (auto& request : queue) request->finished = true;
        queue.clear();
        for (auto& request : running) request->finished = true;
    }
    settled.notify_all();
}

bool GuiBridge::runOnGui(std::function<void()> task) {
    auto request = std::make_shared<Request>();
    request->task = std::move(task);
    std::unique_lock lock(state_->mutex);
    if (state_->closed) return false;
    state_->queue.push_back(request);
    if (!receiver_.post()) {
        state_->queue.pop_back();
        return false;
    }
    state_->settled.wait(lock, [&] { return request->finished; });
    return request->ran;
}

void GuiBridge::State::runNext() {
    std::shared_ptr<Request> request;
    std::function<void()> task;
    {
        std::lock_guard lock(mutex);
        if (closed || queue.empty()) return;
        request = std::move(queue.front());
        queue.pop_front();
        task = std::move(request->task);
        running.push_back(request);
    }
    try {
        task();
    } catch (...) {
        // The worker is released all the same; the log keeps what went wrong.
        engine().log().recordException("GUI bridge, a worker's report");
    }
    // What the task holds (a transfer's buffer, for one) goes before the worker is released.
    task = nullptr;
    {
        std::lock_guard lock(mutex);
        // A shutdown during the task has released the worker already, with false.
        if (!request->finished) request->ran = true;
        request->finished = true;
        std::erase(running, request);
    }
    settled.notify_all();
}

}  // namespace citrelle
