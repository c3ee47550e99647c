#include "shell/program_settings.h"

#include <windows.h>

#include "core/win/file_io.h"
#include "core/win/handles.h"

namespace citrelle {

namespace {

void readKey(const std::wstring& file, const wchar_t* key, std::string& value) {
    wchar_t buffer[2048];
    DWORD length = GetPrivateProfileStringW(L"program", key, L"", buffer, static_cast<DWORD>(std::size(buffer)),
                                            file.c_str());
    if (length > 0) value = narrow(std::wstring_view(buffer, length));
}

}  // namespace

ProgramSettings loadProgramSettings(const std::string& file) {
    ProgramSettings s;
    std::wstring name = wide(file);
    readKey(name, L"site_url", s.siteUrl);
    readKey(name, L"home_url", s.homeUrl);
    readKey(name, L"update_url", s.updateUrl);
    readKey(name, L"probe_host", s.probeHost);
    while (!s.siteUrl.empty() && s.siteUrl.back() == '/') s.siteUrl.pop_back();
    return s;
}

std::string settingsFile() {
    return programFolder() + "settings.ini";
}

std::string filesFolder() {
    return programFolder();
}

}  // namespace citrelle
