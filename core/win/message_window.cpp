/*
 * Routes timer ticks and posted requests from one message-only window to handlers registered by
 * number. A Receiver stores its handler in the map under a fresh number; post() and SetTimer bring
 * that number back as WPARAM, and the window procedure passes it to deliver(), which looks up the
 * handler and runs it. The map belongs to the GUI thread.
 */
#include "core/win/message_window.h"

#include <vector>

#include "core/win/fault_log.h"
#include "core/win/window_class.h"

namespace citrelle {

namespace {

// A receiver's post(); WPARAM carries its number, as WM_TIMER's does.
constexpr UINT kPosted = WM_APP + 1;

}  // namespace

MessageWindow::MessageWindow() {
    static const wchar_t* const className =
        registerWindowClass({.name = L"CitrelleMessageWindow", .procedure = &MessageWindow::proc});
    if (!className) return;
    hwnd_.reset(CreateWindowExW(0, className, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), this));
    if (!hwnd_) logLastError("message window", "CreateWindowExW");
}

// The window itself goes after this body, with the member hwnd_. Clearing the pointer first means
// a message reaching proc from then on finds no object to call.
MessageWindow::~MessageWindow() {
    if (hwnd_) SetWindowLongPtrW(hwnd_.get(), GWLP_USERDATA, 0);
}

std::shared_ptr<MessageWindow> MessageWindow::ofEngine() {
    if (auto window = std::dynamic_pointer_cast<MessageWindow>(engine().attachment())) return window;
    std::shared_ptr<MessageWindow> window(new MessageWindow());
    engine().attach(window);
    return window;
}

void MessageWindow::engineStopped() {
    // The callbacks are copied out before the first one runs, because one that destroys a receiver
    // erases from the map and would invalidate the loop's iterator.
    std::vector<std::function<void()>> stops;
    for (const auto& [id, entry] : receivers_) {
        if (entry.stopped) stops.push_back(entry.stopped);
    }
    for (auto& stop : stops) stop();
}

void MessageWindow::deliver(UINT_PTR id) {
    auto found = receivers_.find(id);
    if (found == receivers_.end()) return;
    // Copies: the handler may unregister its receiver, or drop the last hold on the window.
    const std::function<void()> handler = found->second.handler;
    const std::shared_ptr<MessageWindow> keep = shared_from_this();
    // The system calls the window procedure, so an exception must not leave it; it is logged and
    // the message loop carries on.
    try {
        handler();
    } catch (...) {
        engine().log().recordException("message window, a timer or a report");
    }
}

LRESULT CALLBACK MessageWindow::proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    // WM_NCCREATE brings the `this` given to CreateWindowExW. It still goes on to DefWindowProcW,
    // whose non-zero answer lets the creation continue.
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<MessageWindow*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else if (msg == WM_TIMER || msg == kPosted) {
        if (auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) self->deliver(w);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, w, l);
}

// window_ is declared before hwnd_ and so is set first. The handle and number kept here let post()
// work from another thread without reading the map.
MessageWindow::Receiver::Receiver(std::function<void()> handler, std::function<void()> stopped)
    : window_(ofEngine()), hwnd_(window_->handle()) {
    if (!hwnd_) return;
    id_ = window_->nextId_++;
    window_->receivers_.emplace(id_, Entry{std::move(handler), std::move(stopped)});
}

MessageWindow::Receiver::~Receiver() {
    if (!hwnd_) return;
    stopTimer();
    window_->receivers_.erase(id_);
}

bool MessageWindow::Receiver::post() const {
    return hwnd_ && PostMessageW(hwnd_, kPosted, id_, 0);
}

void MessageWindow::Receiver::startTimer(unsigned ms) {
    if (hwnd_ && !SetTimer(hwnd_, id_, ms, nullptr)) logLastError("message window, timer", "SetTimer");
}

void MessageWindow::Receiver::stopTimer() {
    if (hwnd_) KillTimer(hwnd_, id_);
}

}  // namespace citrelle
