// A timer ticking on the GUI thread while the message loop runs.
#pragma once

#include "core/element.h"
#include "core/win/message_window.h"
#include "core/window_rules.h"

namespace citrelle {

struct TimerSettings {
    int Interval = 1000;  // milliseconds
    bool Enabled = true;  // running from creation
    int AutoStop = 0;     // ticks after which the timer stops itself; 0: never
};

class THITimer : public Element {
public:
    struct In {
        enum : std::uint16_t { start = 0 };
    };

    // Made on the GUI thread: it ticks there, through the thread's message window.
    explicit THITimer(const TimerSettings& settings = {});

    Output tick;     // NULL, on each tick
    Output stopped;  // NULL, when AutoStop ticks have run

    void work(std::uint16_t port, TData& d) override;

    bool running() const { return count_.running(); }

private:
    void onTick();

    TimerSettings settings_;
    TimerCount count_;
    MessageWindow::Receiver receiver_;
};

}  // namespace citrelle
