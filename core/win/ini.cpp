#include "core/win/ini.h"

#include <windows.h>

#include "core/text_rules.h"
#include "core/win/file_io.h"
#include "core/win/handles.h"

namespace citrelle {

namespace {

std::string folder(UINT(WINAPI* get)(LPWSTR, UINT)) {
    wchar_t buffer[MAX_PATH + 1] = {};
    UINT n = get(buffer, MAX_PATH + 1);
    return n > 0 && n <= MAX_PATH ? narrow(std::wstring_view(buffer, n)) : std::string();
}

UINT WINAPI tempFolder(LPWSTR buffer, UINT size) {
    return GetTempPathW(size, buffer);
}

}  // namespace

std::string THIini::resolveFileName(const std::string& name) {
    IniFolders folders{folder(&GetWindowsDirectoryW), folder(&tempFolder), folder(&GetSystemDirectoryW),
                       programFolder()};
    return resolveIniFileName(name, folders);
}

void THIini::work(std::uint16_t port, TData& d) {
    if (port != In::read && port != In::write) return;
    std::wstring fileName = wide(resolveFileName(readText(d, file, settings_.FileName)));
    std::wstring sectionName = wide(readText(d, section, settings_.Section));
    if (port == In::read) {
        std::wstring keyName = wide(readText(d, key, settings_.Key));
        // The system's own reading: leading digits count ("12abc" is 12), missing is 0.
        // Without a file name the system would read its own win.ini.
        std::int32_t v = fileName.empty() ? 0
                                          : static_cast<std::int32_t>(GetPrivateProfileIntW(
                                                sectionName.c_str(), keyName.c_str(), 0, fileName.c_str()));
        fireInt(result, v);
        return;
    }
    std::int32_t number = readInteger(d, value, 0);
    std::wstring keyName = wide(readText(d, key, settings_.Key));
    // Without a name the system would write into its own win.ini, or delete a whole section.
    if (fileName.empty() || sectionName.empty() || keyName.empty()) return;
    WritePrivateProfileStringW(sectionName.c_str(), keyName.c_str(), std::to_wstring(number).c_str(),
                               fileName.c_str());
}

}  // namespace citrelle
