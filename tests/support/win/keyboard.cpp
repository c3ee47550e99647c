/*
 * Simulates held modifier keys by rewriting the thread's keyboard state table, and reads the
 * clipboard's Unicode text.
 */
#include "tests/support/win/keyboard.h"

#include <windows.h>

#include "core/codepage.h"

namespace citrelle::test {

HeldKeys::HeldKeys(bool ctrl, bool shift) {
    GetKeyboardState(saved_);
    BYTE held[256];
    GetKeyboardState(held);
    // The high bit, 0x80, means down. The generic and the left-hand key are both marked, so a
    // query for either one agrees.
    if (ctrl) held[VK_CONTROL] = held[VK_LCONTROL] = 0x80;
    if (shift) held[VK_SHIFT] = held[VK_LSHIFT] = 0x80;
    SetKeyboardState(held);
}

HeldKeys::~HeldKeys() {
    SetKeyboardState(saved_);
}

std::string clipboardText() {
    if (!OpenClipboard(nullptr)) return "<clipboard busy>";
    std::string text = "<no text>";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* unicode = static_cast<const char16_t*>(GlobalLock(data))) {
            text = utf16ToCp1251(unicode);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace citrelle::test
