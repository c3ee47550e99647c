/*
 * Reads or writes one number of an INI file with the Windows profile functions. `work` first
 * settles the file, through `resolveFileName`, and the section, which both ports share; then a
 * read turns the key's text into a number, puts it in `d` and forwards it to `result`, while a
 * write formats `value` as text and stores it.
 */
#include "core/win/ini.h"

#include <windows.h>

#include <iterator>

#include "core/text_rules.h"
#include "core/win/fault_log.h"
#include "core/win/file_io.h"
#include "core/win/handles.h"

namespace citrelle {

namespace {

// On success these calls return the length without the terminator; when the buffer is too small
// they return the size needed, which is over MAX_PATH here and so gives an empty string.
std::string folder(UINT(WINAPI* get)(LPWSTR, UINT)) {
    wchar_t buffer[MAX_PATH + 1] = {};
    UINT n = get(buffer, MAX_PATH + 1);
    return n > 0 && n <= MAX_PATH ? narrow(std::wstring_view(buffer, n)) : std::string();
}

// GetTempPathW takes the size first; this swaps the arguments to fit `folder`.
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
    const std::string fileName = resolveFileName(readText(d, file, settings_.FileName));
    const std::wstring wideFile = wide(fileName);
    const std::wstring sectionName = wide(readText(d, section, settings_.Section));
    const bool real = settings_.Type == IniValueType::Real;
    if (port == In::read) {
        const std::wstring keyName = wide(readText(d, key, settings_.Key));
        // Without a file name the system would read its own win.ini.
        wchar_t text[64] = {};
        // When the call is skipped or finds no key, `text` stays empty. Longer values arrive cut
        // to 63 characters.
        if (!wideFile.empty())
            GetPrivateProfileStringW(sectionName.c_str(), keyName.c_str(), L"", text, std::size(text), wideFile.c_str());
        d = iniValue(narrow(text), settings_.Type);
        forward(result, d);
        return;
    }
    const std::string number = real ? decimalText(readReal(d, value, 0.0)) : std::to_string(readInteger(d, value, 0));
    const std::string keyName = readText(d, key, settings_.Key);
    // Without a name the system would write into its own win.ini, or delete a whole section.
    if (wideFile.empty() || sectionName.empty() || keyName.empty()) return;
    if (!WritePrivateProfileStringW(sectionName.c_str(), wide(keyName).c_str(), wide(number).c_str(), wideFile.c_str()))
        logLastError(portPlace("work input", *this, In::write), "writing " + keyName + "=" + number + " to " + fileName);
}

}  // namespace citrelle
