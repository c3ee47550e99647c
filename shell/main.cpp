// Program entry: "/ih" shows the information box; otherwise the root container
// is built, started and run until the main window closes.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdlib>
#include <exception>
#include <memory>

#include "core/element.h"
#include "core/side_effects.h"
#include "core/win/fault_log.h"
#include "core/win/file_io.h"
#include "core/win/win_side_effects.h"
#include "shell/root_container.h"
#include "shell/program_settings.h"

namespace {

bool firstArgumentIs(const wchar_t* expected) {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args) return false;
    bool same = count > 1 && lstrcmpW(args[1], expected) == 0;
    LocalFree(args);
    return same;
}

}  // namespace

// An exception that no handler catches ends the program as abort() does, which is
// what the C++ runtime's own handler does too after it has written the
// exception's type to stderr; a window program has no stderr, and that handler
// would link the runtime's whole name demangler (some 40 KB).
void __gnu_cxx::__verbose_terminate_handler() {
    std::abort();
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    using namespace citrelle;
    // First, so that whatever goes wrong from here on is written down.
    engine().log().setSink(fileLog(userTempFolder()));
    WinSideEffects effects;
    installSideEffects(&effects);

    if (firstArgumentIs(L"/ih")) {
        sideEffects().messageBox(0, "Сделано в HiAsm.", "HiAsm Info", mb::Ok);
        return 0;
    }

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // The windows hand their accessibility objects to other processes through COM.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    int code = 1;
    try {
        auto root = std::make_unique<RootContainer>(loadProgramSettings(settingsFile()));
        code = root->run();
    } catch (...) {
        // Building the scheme ran out of memory, or the like: the program cannot go on.
        engine().log().recordException("program entry");
    }
    installSideEffects(nullptr);
    if (SUCCEEDED(com)) CoUninitialize();
    return code;
}
