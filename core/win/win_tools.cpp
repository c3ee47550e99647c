#include "core/win/win_tools.h"

#include <windows.h>

#include <cstdint>

namespace citrelle {

void THIWinTools::work(std::uint16_t port, TData& d) {
    if (port != In::repaint) return;
    auto hwnd = reinterpret_cast<HWND>(static_cast<std::intptr_t>(readInteger(d, handle, 0)));
    // No handle would mean the whole desktop.
    if (!hwnd || !IsWindow(hwnd)) return;
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

}  // namespace citrelle
