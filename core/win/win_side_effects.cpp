/*
 * Performs the program's effects on the desktop through the Windows API. Text goes in through
 * wide() and comes back through narrow(), and owner windows arrive as integers that are turned
 * into handles. The save and font dialogs are looked up by name at run time; for both, an empty
 * optional covers a cancelled dialog as well as one that could not be shown.
 */
#include "core/win/win_side_effects.h"

#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>

#include "core/win/fault_log.h"
#include "core/win/handles.h"
#include "core/win/win.h"

namespace citrelle {

namespace {

// The common dialogs' library is loaded on first use: linked at start it drags
// the print spooler's libraries into every launch.
template <class Function>
Function commonDialog(const char* name) {
    // Each function type has its own static, so the load is tried once per dialog kind and a
    // failed load stays null.
    static HMODULE library = LoadLibraryW(L"comdlg32.dll");
    return library ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)))
                   : nullptr;
}

HWND window(std::uintptr_t handle) {
    return reinterpret_cast<HWND>(handle);
}

}  // namespace

int WinSideEffects::messageBox(std::uintptr_t owner, const std::string& text, const std::string& caption,
                               unsigned flags) {
    return MessageBoxW(window(owner), wide(text).c_str(), wide(caption).c_str(), flags);
}

void WinSideEffects::shellOpen(const std::string& target) {
    // The user is told nothing when the shell cannot open it; the log is.
    const auto answer = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", wide(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success as a value above 32.
    if (answer <= 32) logLastError("opening " + target, "ShellExecuteW");
}

std::optional<std::string> WinSideEffects::saveDialog(const SaveDialogRequest& request) {
    // "Name|*.ext|..." becomes the dialog's NUL-separated, double-NUL-ended list.
    std::wstring filter = wide(request.filter);
    std::replace(filter.begin(), filter.end(), L'|', L'\0');
    // "Text|*.txt" now reads Text, NUL, *.txt and two NULs, the second of which ends the list.
    filter.append(2, L'\0');
    std::wstring ext = wide(request.defaultExt);
    std::wstring file = wide(request.initialName);
    const std::wstring title = wide(request.title);
    const std::wstring initialDir = wide(request.initialDir);
    // The dialog writes the chosen path into this same buffer, hence the large size; the padding
    // also ensures that the search for a NUL after the call finds one.
    file.resize(std::max<std::size_t>(file.size() + 1, 32768), L'\0');

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = window(request.owner);
    ofn.lpstrFilter = request.filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    auto getSaveFileName = commonDialog<decltype(&GetSaveFileNameW)>("GetSaveFileNameW");
    if (!getSaveFileName || !getSaveFileName(&ofn)) return std::nullopt;
    file.resize(file.find(L'\0'));
    return narrow(file);
}

std::optional<FontInfo> WinSideEffects::fontDialog(std::uintptr_t owner, const FontInfo& initial) {
    // The dialog turns heights into points at the system DPI.
    LOGFONTW lf = logFont(initial, systemDpi());

    CHOOSEFONTW cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = window(owner);
    cf.lpLogFont = &lf;
    // CF_INITTOLOGFONTSTRUCT opens the dialog on the font in lf; CF_EFFECTS adds colour, underline
    // and strikeout.
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    cf.rgbColors = initial.color & 0x00FFFFFF;
    auto chooseFont = commonDialog<decltype(&ChooseFontW)>("ChooseFontW");
    if (!chooseFont || !chooseFont(&cf)) return std::nullopt;

    FontInfo chosen;
    chosen.name = narrow(lf.lfFaceName);
    // iPointSize counts tenths of a point: 120 gives 12, and 105 gives 10.
    chosen.size = cf.iPointSize / 10;
    chosen.color = cf.rgbColors;
    chosen.charset = lf.lfCharSet;
    // Bold starts at weight 700, so a semi-bold 600 sets no bit; bold italic gives 1 | 2 = 3.
    chosen.style = (lf.lfWeight >= 700 ? 1 : 0) | (lf.lfItalic ? 2 : 0) | (lf.lfUnderline ? 4 : 0) |
                   (lf.lfStrikeOut ? 8 : 0);
    return chosen;
}

}  // namespace citrelle
