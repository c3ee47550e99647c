#include "core/win/message_window.h"

namespace citrelle {

namespace {

const wchar_t* messageWindowClass(WNDPROC proc) {
    static const ATOM atom = [proc] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"CitrelleMessageWindow";
        return RegisterClassExW(&wc);
    }();
    return atom ? L"CitrelleMessageWindow" : nullptr;
}

}  // namespace

MessageWindow::MessageWindow(Handler handler) : handler_(std::move(handler)) {
    hwnd_.reset(CreateWindowExW(0, messageWindowClass(&MessageWindow::proc), nullptr, 0, 0, 0, 0, 0,
                                HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), this));
}

MessageWindow::~MessageWindow() {
    if (hwnd_) SetWindowLongPtrW(hwnd_.get(), GWLP_USERDATA, 0);
}

LRESULT CALLBACK MessageWindow::proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<MessageWindow*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && self->handler_) {
        try {
            LRESULT result = 0;
            if (self->handler_(msg, w, l, result)) return result;
        } catch (...) {
        }
    }
    return DefWindowProcW(hwnd, msg, w, l);
}

}  // namespace citrelle
