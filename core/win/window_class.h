// Registration of the program's own window classes, in one place.
#pragma once

#include <windows.h>

namespace citrelle {

struct WindowClass {
    const wchar_t* name;
    WNDPROC procedure;
    UINT style = 0;
    bool arrowCursor = false;  // else the class sets no cursor
};

// Registers the class with this module; returns its name, or nullptr (and a
// log entry) when the system refuses. A class registered already counts as
// done. Callers keep the answer: registration is once per process.
const wchar_t* registerWindowClass(const WindowClass& c);

}  // namespace citrelle
