/*
 * Registers a window class under the program's module and treats a repeated registration as
 * success.
 */
#include "core/win/window_class.h"

#include <string>

#include "core/win/fault_log.h"
#include "core/win/handles.h"

namespace citrelle {

const wchar_t* registerWindowClass(const WindowClass& c) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = c.style;
    wc.lpfnWndProc = c.procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    if (c.arrowCursor) wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.lpszClassName = c.name;
    // GetLastError is read only when the call has failed, and directly after it, so the code
    // belongs to RegisterClassExW.
    if (RegisterClassExW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS) return c.name;
    logLastError("window class " + narrow(c.name), "RegisterClassExW");
    return nullptr;
}

}  // namespace citrelle
