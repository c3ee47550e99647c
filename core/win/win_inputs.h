// The inputs every window kind shares. A kind numbers its own inputs first and
// these after them, in this order.
#pragma once

#include <cstdint>

#include "core/win/win.h"

namespace citrelle {

enum class WinInput : std::uint16_t { visible, enabled, raise, lower, font };

// visible and enabled follow the truth rule; font takes a Font item only.
inline void applyWinInput(Win& w, WinInput input, const TData& d) {
    switch (input) {
    case WinInput::visible: w.setVisible(isTrue(d)); break;
    case WinInput::enabled: w.setEnabled(isTrue(d)); break;
    case WinInput::raise: w.raise(); break;
    case WinInput::lower: w.lower(); break;
    case WinInput::font: w.applyFont(d); break;
    }
}

// Runs the shared input `port - first` when `port` is one of them.
inline bool workWinInput(Win& w, std::uint16_t port, std::uint16_t first, const TData& d) {
    if (port < first || port > first + static_cast<std::uint16_t>(WinInput::font)) return false;
    applyWinInput(w, static_cast<WinInput>(port - first), d);
    return true;
}

}  // namespace citrelle
