// Helpers of the tests that drive real windows: pumping messages, posted mouse
// clicks, window lookups, a recorder of element events and where the tests run.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/element.h"

namespace citrelle::test {

// Dispatches this thread's messages until `done` holds or `timeoutMs` passed;
// returns whether it holds. A WM_QUIT met on the way is dropped.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Dispatches this thread's messages for `ms` milliseconds.
void pumpFor(int ms);

// Posts a left click (button down, then up) at the middle of the window's client area.
void postClick(HWND window);
// Posts a left click at a point of the window's client area.
void postClickAt(HWND window, POINT client);

// The first child (at any depth) of `parent` of the window class `className`
// (empty: any) whose text is `text` (Windows-1251), or nullptr.
HWND findChild(HWND parent, const std::string& text, const std::wstring& className = {});
// A window's text, as Windows-1251.
std::string windowText(HWND window);
// The window's rectangle in its parent's client coordinates (screen for top-level windows).
RECT rectInParent(HWND window);

// The Wine version the tests run under, or empty on Windows.
std::string wineVersion();

// Records every item that reaches its inputs, with the input number, and
// answers `answer` on its data outputs (logging which one was read).
class Recorder : public Element {
public:
    std::vector<std::pair<std::uint16_t, TData>> seen;
    std::vector<std::uint16_t> reads;
    TData answer;
    // Runs after each recorded item (e.g. to act inside a chain).
    std::function<void(std::uint16_t, TData&)> onWork;

    void work(std::uint16_t port, TData& d) override {
        seen.emplace_back(port, d);
        if (onWork) onWork(port, d);
    }
    void get(std::uint16_t port, TData& out) override {
        reads.push_back(port);
        out = answer;
    }
    std::size_t count(std::uint16_t port) const;
};

// Resets the engine and switches it on for a test; resets it again at the end.
class EngineOn {
public:
    EngineOn();
    ~EngineOn();
    EngineOn(const EngineOn&) = delete;
    EngineOn& operator=(const EngineOn&) = delete;
};

}  // namespace citrelle::test
