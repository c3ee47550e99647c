#include "core/win/file_io.h"

#include <windows.h>

#include <algorithm>

#include "core/win/fault_log.h"
#include "core/win/handles.h"

namespace citrelle {

std::optional<std::string> readWholeFile(const std::string& name) {
    if (name.empty()) return std::nullopt;
    std::wstring path = wide(name);
    const UniqueHandle f = ownFile(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) return std::nullopt;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(f.get(), &size) || size.QuadPart > 0x7FFFFFFF) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!ReadFile(f.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr)) {
            return std::nullopt;
        }
        if (got == 0) break;
        done += got;
    }
    bytes.resize(done);
    return bytes;
}

bool writeWholeFile(const std::string& name, std::string_view bytes) {
    if (name.empty()) return false;
    std::wstring path = wide(name);
    const UniqueHandle f = ownFile(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Callers go on silently, as the user is told nothing; the log is.
    if (!f) {
        logLastError("writing " + name, "CreateFileW");
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        if (!WriteFile(f.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &wrote, nullptr) ||
            wrote == 0) {
            logLastError("writing " + name, "WriteFile");
            return false;
        }
        done += wrote;
    }
    return true;
}

PendingFile::PendingFile(const std::string& name) : name_(name), target_(wide(name)), part_(target_ + L".part") {
    if (name.empty()) return;
    const HANDLE h =
        CreateFileW(part_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        logLastError("writing " + name_ + ".part", "CreateFileW");
        return;
    }
    file_.reset(h);
}

PendingFile::~PendingFile() {
    if (!file_) return;
    file_.reset();
    DeleteFileW(part_.c_str());
}

bool PendingFile::write(std::string_view bytes) {
    if (!file_) return false;
    while (!bytes.empty()) {
        DWORD wrote = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!WriteFile(file_.get(), bytes.data(), piece, &wrote, nullptr) || wrote == 0) {
            logLastError("writing " + name_ + ".part", "WriteFile");
            return false;
        }
        bytes.remove_prefix(wrote);
    }
    return true;
}

bool PendingFile::commit() {
    if (!file_) return false;
    // The bytes reach the disk before the name moves: a crash between the two
    // leaves the old file, never a new name on missing data.
    if (!FlushFileBuffers(file_.get())) {
        logLastError("writing " + name_ + ".part", "FlushFileBuffers");
        return false;  // the destructor deletes the partial file
    }
    file_.reset();
    // A file another program has open (a virus scanner, a reader of the file)
    // cannot be replaced until it lets go, which is mostly a moment later.
    // A folder or a read-only file in the way refuses the same way, for good: the
    // GUI thread does not sleep on those.
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(part_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        const DWORD error = GetLastError();
        if (attempt == kReplaceAttempts || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) break;
        const DWORD attributes = GetFileAttributesW(target_.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
            SetLastError(error);
            break;
        }
        Sleep(kReplaceRetryMs);
    }
    logLastError("replacing " + name_, "MoveFileExW");
    DeleteFileW(part_.c_str());
    return false;
}

namespace {

// The program's text for a system folder; a folder whose name Windows-1251
// cannot write (a user name in another script) by its short form, plain ASCII.
std::string folderName(std::wstring_view folder) {
    std::string name = narrow(folder);
    if (wide(name) == folder) return name;
    const std::wstring full(folder);
    wchar_t shortForm[MAX_PATH + 1];
    const DWORD m = GetShortPathNameW(full.c_str(), shortForm, MAX_PATH + 1);
    if (m == 0 || m > MAX_PATH) return {};
    return narrow(std::wstring_view(shortForm, m));
}

}  // namespace

bool replaceWholeFile(const std::string& name, std::string_view bytes) {
    PendingFile file(name);
    return file.write(bytes) && file.commit();
}

std::string userTempFolder() {
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH) return {};
    const std::string folder = folderName(std::wstring_view(temp, n));
    return folder.empty() ? folder : folder + "citrelle\\";
}

std::string userCacheFolder() {
    wchar_t local[MAX_PATH + 1];
    const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH) return userTempFolder();
    std::string folder = folderName(std::wstring_view(local, n));
    if (folder.empty()) return userTempFolder();
    if (folder.back() != '\\') folder += '\\';
    return folder + "Citrelle\\cache\\";
}

bool makeFolder(const std::string& name) {
    const std::wstring path = wide(name);
    const auto isFolder = [](const std::wstring& p) {
        const DWORD attributes = GetFileAttributesW(p.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    };
    if (path.empty() || isFolder(path)) return !path.empty();
    // Each missing folder on the way, from the top down.
    for (std::size_t end = path.find_first_of(L"\\/", 1); end != std::wstring::npos;
         end = path.find_first_of(L"\\/", end + 1)) {
        const std::wstring upTo = path.substr(0, end);
        if (!upTo.empty() && upTo.back() != L':' && !isFolder(upTo)) CreateDirectoryW(upTo.c_str(), nullptr);
    }
    CreateDirectoryW(path.c_str(), nullptr);
    return isFolder(path);
}

std::string programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    std::size_t slash = path.find_last_of(L"\\/");
    path.resize(slash == std::wstring::npos ? 0 : slash + 1);
    return narrow(path);
}

}  // namespace citrelle
