#include "core/win/gui_bridge.h"

namespace citrelle {

namespace {

constexpr UINT kRunTask = WM_APP + 1;
constexpr wchar_t kClassName[] = L"CitrelleGuiBridge";

}  // namespace

GuiBridge::GuiBridge() : state_(std::make_shared<State>()) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    if (!GetClassInfoExW(instance, kClassName, &wc)) {
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &GuiBridge::windowProc;
        wc.hInstance = instance;
        wc.lpszClassName = kClassName;
        RegisterClassExW(&wc);
    }
    window_.reset(CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                                  state_.get()));
    // Without a window no task could ever run: refuse them rather than hang.
    if (!window_) state_->closed = true;
}

GuiBridge::~GuiBridge() {
    shutdown();
}

void GuiBridge::shutdown() {
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
        for (auto& request : state_->queue) request->finished = true;
        state_->queue.clear();
        for (auto& request : state_->running) request->finished = true;
    }
    state_->settled.notify_all();
}

bool GuiBridge::runOnGui(std::function<void()> task) {
    auto request = std::make_shared<Request>();
    request->task = std::move(task);
    std::unique_lock lock(state_->mutex);
    if (state_->closed) return false;
    state_->queue.push_back(request);
    if (!PostMessageW(window_.get(), kRunTask, 0, 0)) {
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
        // Nothing may cross the window procedure; the worker is released all the same.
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

LRESULT CALLBACK GuiBridge::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == kRunTask) {
        if (auto* state = reinterpret_cast<State*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
            // Holds the state while the task runs, even if the task destroys the bridge.
            const std::shared_ptr<State> keep = state->shared_from_this();
            keep->runNext();
        }
        return 0;
    } else if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace citrelle
