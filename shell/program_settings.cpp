/*
 * Lays the values of an INI file over the compiled-in defaults and works out which host the
 * connectivity check resolves. Each reader overwrites its field only with a usable value, so a
 * missing file or a bad number leaves the default standing. The program entry passes the path from
 * settingsFile to loadProgramSettings, and the random source later asks reachabilityHost about the
 * result.
 */
#include "shell/program_settings.h"

#include <windows.h>

#include "core/win/data_folder.h"
#include "core/win/handles.h"

namespace citrelle {

namespace {

void readKey(const std::wstring& file, const wchar_t* key, std::string& value, const wchar_t* section = L"program") {
    wchar_t buffer[2048];
    DWORD length = GetPrivateProfileStringW(section, key, L"", buffer, static_cast<DWORD>(std::size(buffer)),
                                            file.c_str());
    // A length of zero means a missing or an empty key alike.
    if (length > 0) value = narrow(std::wstring_view(buffer, length));
}

// The test runs' shorter wait for a silent site: only a whole number from 100 ms up to
// the default counts, so the setting can shorten a wait but never lengthen or disable it.
void readTestIdleTimeout(const std::wstring& file, ProgramSettings& s) {
    std::string text;
    readKey(file, L"idle_timeout_ms", text, L"test");
    // Nine digits at most fit an int, so stoi cannot throw.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return;
    const int ms = std::stoi(text);
    // The upper bound is the default still held in s: 5000 counts, 50 and 30000 do not.
    if (ms < 100 || ms > s.idleTimeoutMs) return;
    s.idleTimeoutMs = ms;
    s.pageIdleTimeoutMs = ms;
}

// Whole numbers up to a million count; anything else keeps the default.
void readHistorySize(const std::wstring& file, ProgramSettings& s) {
    std::string text;
    readKey(file, L"history_size", text);
    // Seven digits let 1000000 through; 1000001 passes here and is refused below.
    if (text.empty() || text.size() > 7 || text.find_first_not_of("0123456789") != std::string::npos) return;
    const auto size = static_cast<std::size_t>(std::stoul(text));
    if (size <= 1000000) s.historySize = size;
}

}  // namespace

ProgramSettings loadProgramSettings(const std::string& file) {
    ProgramSettings s;
    std::wstring name = wide(file);
    readKey(name, L"site_url", s.siteUrl);
    readKey(name, L"home_url", s.homeUrl);
    readKey(name, L"update_url", s.updateUrl);
    readKey(name, L"probe_host", s.probeHost);
    readTestIdleTimeout(name, s);
    readHistorySize(name, s);
    while (!s.siteUrl.empty() && s.siteUrl.back() == '/') s.siteUrl.pop_back();
    return s;
}

std::string urlHost(std::string_view url) {
    const std::size_t scheme = url.find("://");
    if (scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
    // Cut before the search for '@', so that one in the path is not taken for the end of a user
    // part.
    url = url.substr(0, url.find_first_of("/?#"));
    if (const std::size_t user = url.rfind('@'); user != std::string_view::npos) url.remove_prefix(user + 1);
    // Handled before the cut at ':', which would split the literal: "[::1]:80" gives "::1".
    if (url.starts_with('[')) {
        const std::size_t close = url.find(']');
        return close == std::string_view::npos ? std::string() : std::string(url.substr(1, close - 1));
    }
    return std::string(url.substr(0, url.find(':')));
}

std::string reachabilityHost(const ProgramSettings& settings) {
    return settings.probeHost.empty() ? urlHost(settings.siteUrl) : settings.probeHost;
}

std::string settingsFile() {
    return dataFolder() + "settings.ini";
}

}  // namespace citrelle
