/*
 * Gives the rotating log sink its file operations through the wide Windows API, and turns a
 * thread's last error code into a readable log entry. The sink owns the file object and reaches
 * the disk through it; no handle stays open between calls, as each append opens and closes the
 * file itself. Failures here come back as false or a size of 0 and are not logged.
 */
#include "core/win/fault_log.h"

#include <windows.h>

#include "core/element.h"
#include "core/win/handles.h"

namespace citrelle {

namespace {

constexpr char kLogName[] = "citrelle.log";

class WinLogFiles final : public LogFiles {
public:
    std::uint64_t size(const std::string& name) override {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(wide(name).c_str(), GetFileExInfoStandard, &data)) return 0;
        // The size comes in two 32-bit halves: high 1 and low 5 give 4294967301.
        return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    }

    bool append(const std::string& name, std::string_view bytes) override {
        const std::wstring path = wide(name);
        HANDLE h = open(path);
        if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PATH_NOT_FOUND) {
            // The folder is made with the first entry: a run without faults leaves nothing behind.
            const std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
            // Makes one level only: if the parent is missing too, the second open fails and the
            // entry is refused.
            CreateDirectoryW(folder.c_str(), nullptr);
            h = open(path);
        }
        if (h == INVALID_HANDLE_VALUE) return false;
        // Owned only after the check, because INVALID_HANDLE_VALUE is not null and the owner would
        // try to close it.
        const UniqueHandle file(h);
        DWORD written = 0;
        return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written == bytes.size();
    }

    bool replace(const std::string& from, const std::string& to) override {
        return MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    }

private:
    // Shared for writing and deleting: another copy of the program may log
    // (and rotate) at the same time; FILE_APPEND_DATA keeps each write whole.
    static HANDLE open(const std::wstring& path) {
        return CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
};

}  // namespace

std::unique_ptr<LogSink> fileLog(const std::string& folder) {
    if (folder.empty()) return nullptr;
    // Joined without a separator, so `folder` must end with a backslash.
    return std::make_unique<RotatingFileSink>(std::make_unique<WinLogFiles>(), folder + kLogName);
}

void logLastError(std::string_view place, std::string_view call) {
    // Read before any other work, since building the strings may change the thread's last error.
    const DWORD code = GetLastError();
    std::string what = std::string(call) + " failed, error " + std::to_string(code);
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // Without a system text the entry keeps just the call and the number.
    if (length && text) what += ": " + narrow(std::wstring_view(text, length));
    LocalFree(text);
    while (!what.empty() && static_cast<unsigned char>(what.back()) <= ' ') what.pop_back();
    logFault(place, what);
}

}  // namespace citrelle
