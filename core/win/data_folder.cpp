#include "core/win/data_folder.h"

#include <windows.h>
#include <shlobj.h>

#include "core/win/file_io.h"
#include "core/win/handles.h"

namespace citrelle {

bool folderWritable(const std::string& folder) {
    // std::to_wstring would link the C run time's wide printf for one number.
    const std::wstring probe = wide(folder + "citrelle-" + std::to_string(GetCurrentProcessId()) + ".probe");
    const HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_EXISTS;
    CloseHandle(h);
    return true;
}

std::string userDataFolder() {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    std::wstring folder = path;
    if (wide(narrow(folder)) != folder) {
        // A user name outside Windows-1251: the short form of the path is plain ASCII.
        wchar_t shortForm[MAX_PATH] = {};
        const DWORD n = GetShortPathNameW(path, shortForm, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return {};
        folder = shortForm;
    }
    return narrow(folder) + "\\Citrelle\\";
}

std::string chooseDataFolder(const std::string& programFolder, const std::string& userFolder, bool programWritable) {
    if (programWritable || userFolder.empty()) return programFolder;
    if (!makeFolder(userFolder)) return programFolder;
    for (const char* name : kDataFiles) {
        // Once: a file the user's folder already has is the newer one.
        CopyFileW(wide(programFolder + name).c_str(), wide(userFolder + name).c_str(), TRUE);
    }
    return userFolder;
}

std::string dataFolder() {
    // Chosen once a run: the choice makes and removes a file and asks the shell for
    // the user's folder (about a millisecond under Wine, asked five times at start),
    // and every file kept stays in the one folder for the whole run.
    static const std::string folder = [] {
        const std::string program = programFolder();
        return chooseDataFolder(program, userDataFolder(), folderWritable(program));
    }();
    return folder;
}

}  // namespace citrelle
