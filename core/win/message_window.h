// A message-only window whose messages go to one handler: a place for timers
// and for reports handed to the GUI thread.
#pragma once

#include <windows.h>

#include <functional>

#include "core/win/handles.h"

namespace citrelle {

class MessageWindow {
public:
    // Returns true when it handled the message; `result` is then its answer.
    using Handler = std::function<bool(UINT msg, WPARAM w, LPARAM l, LRESULT& result)>;

    explicit MessageWindow(Handler handler);
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;
    ~MessageWindow();

    HWND handle() const { return hwnd_.get(); }

private:
    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);

    Handler handler_;
    UniqueWindow hwnd_;
};

}  // namespace citrelle
