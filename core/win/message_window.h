// The one message-only window of the GUI thread: every timer tick and every
// report a worker hands to the GUI thread arrives here, for the receiver it
// names.
//
// Reached through the engine rather than a global of its own: the window must
// be made on the GUI thread and last as long as anything in the scheme may
// tick or report, and the engine is that lifetime already (and the one piece
// of global state the program keeps). The first receiver, made on the GUI
// thread while the scheme is built, creates the window and attaches it to the
// engine; later ones share it. Every receiver holds the window too, so an
// engine reset (tests, a fresh root) never pulls it from under one; the next
// first use after a reset makes a new window.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>

#include "core/element.h"
#include "core/win/handles.h"

namespace citrelle {

class MessageWindow final : public EngineAttachment, public std::enable_shared_from_this<MessageWindow> {
public:
    // One user of the window (a timer, a GUI bridge) with a number of its own,
    // registered for as long as the object lives. Made and destroyed on the
    // GUI thread.
    class Receiver {
    public:
        // `handler` runs on the GUI thread for each post() and each timer tick;
        // `stopped`, if given, when the running engine is switched off.
        explicit Receiver(std::function<void()> handler, std::function<void()> stopped = {});
        Receiver(const Receiver&) = delete;
        Receiver& operator=(const Receiver&) = delete;
        ~Receiver();

        // False when the window could not be made: nothing will ever arrive.
        bool ready() const { return hwnd_ != nullptr; }
        // Any thread: asks the GUI thread to run the handler once from its
        // message loop. False when the request could not be posted.
        bool post() const;
        // The handler runs every `ms` milliseconds until stopTimer(). Setting
        // a running timer again restarts its interval.
        void startTimer(unsigned ms);
        void stopTimer();

    private:
        std::shared_ptr<MessageWindow> window_;
        HWND hwnd_ = nullptr;
        UINT_PTR id_ = 0;
    };

    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;
    ~MessageWindow() override;

    // The engine's window, made on first use. GUI thread only.
    static std::shared_ptr<MessageWindow> ofEngine();

    HWND handle() const { return hwnd_.get(); }

    void engineStopped() override;

private:
    struct Entry {
        std::function<void()> handler;
        std::function<void()> stopped;
    };

    MessageWindow();
    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
    void deliver(UINT_PTR id);

    // Numbers are never reused, so a message still queued for a receiver that
    // has gone finds nobody rather than a newcomer.
    std::map<UINT_PTR, Entry> receivers_;
    UINT_PTR nextId_ = 1;
    UniqueWindow hwnd_;
};

}  // namespace citrelle
