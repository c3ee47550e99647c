/*
 * Carries out the history file's operations with Win32 calls on the wide path, while the narrow
 * name serves the log and the helpers that take it. The calls that need a handle open their own
 * and release it on return, so no file position lasts between them. Only whole() hands out
 * something that lives on: a mapped view, held by a shared owner.
 */
#include "history/win_history_files.h"

#include <windows.h>

#include "core/element.h"
#include "core/win/fault_log.h"
#include "core/win/file_io.h"
#include "core/win/handles.h"

namespace citrelle {

namespace {

UniqueHandle open(const std::wstring& path, DWORD access, DWORD disposition) {
    return ownFile(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The offset is absolute by default; `from` lets a caller count from another origin.
bool seek(HANDLE h, std::uint64_t offset, DWORD from = FILE_BEGIN) {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(h, to, nullptr, from);
}

}  // namespace

// path_ is made from the member name_, not from the parameter, which has been moved from by then;
// name_ must therefore stay declared before path_.
WinHistoryFiles::WinHistoryFiles(std::string name) : name_(std::move(name)), path_(wide(name_)) {}

HistoryFiles::Kind WinHistoryFiles::kind() {
    const DWORD attributes = GetFileAttributesW(path_.c_str());
    // Any failure of the query counts as missing, not just an absent file.
    if (attributes == INVALID_FILE_ATTRIBUTES) return Kind::missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::folder : Kind::file;
}

std::uint64_t WinHistoryFiles::size() {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path_.c_str(), GetFileExInfoStandard, &data)) return 0;
    // The two halves form one 64-bit size: high 1 and low 5 give 4294967301.
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

std::string WinHistoryFiles::readAt(std::uint64_t offset, std::size_t length) {
    UniqueHandle f = open(path_, GENERIC_READ, OPEN_EXISTING);
    if (!f || !seek(f.get(), offset)) return {};
    std::string bytes(length, '\0');
    std::size_t done = 0;
    while (done < length) {
        DWORD got = 0;
        // ReadFile counts in a DWORD, so a long read goes in steps of at most 1 GiB. The end of
        // the file or an error stops the loop, and the bytes read so far are returned.
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(length - done, 1u << 30));
        if (!ReadFile(f.get(), bytes.data() + done, ask, &got, nullptr) || got == 0) break;
        done += got;
    }
    bytes.resize(done);
    return bytes;
}

bool WinHistoryFiles::append(std::string_view bytes) {
    UniqueHandle f = open(path_, FILE_APPEND_DATA, OPEN_ALWAYS);
    if (!f) {
        // The first open fails if the folder does not exist yet, so it is made and the open tried
        // once more. The cut keeps the last backslash: "C:\a\history.bin" gives "C:\a\".
        makeFolder(name_.substr(0, name_.find_last_of('\\') + 1));
        f = open(path_, FILE_APPEND_DATA, OPEN_ALWAYS);
    }
    if (!f) {
        logLastError("history", "CreateFileW " + name_);
        return false;
    }
    DWORD written = 0;
    // One write of the whole record: a crash cuts it at its end, which reading drops.
    if (!WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        logLastError("history", "WriteFile " + name_);
        return false;
    }
    return true;
}

bool WinHistoryFiles::truncate(std::uint64_t size) {
    UniqueHandle f = open(path_, GENERIC_WRITE, OPEN_EXISTING);
    // SetEndOfFile cuts at the file pointer, so the seek has to come first.
    if (!f || !seek(f.get(), size) || !SetEndOfFile(f.get())) {
        logLastError("history", "SetEndOfFile " + name_);
        return false;
    }
    return true;
}

bool WinHistoryFiles::replace(std::string_view bytes) {
    return replaceWholeFile(name_, bytes);
}

bool WinHistoryFiles::remove() {
    return DeleteFileW(path_.c_str()) != 0;
}

HistoryFiles::Whole WinHistoryFiles::whole() {
    UniqueHandle f = open(path_, GENERIC_READ, OPEN_EXISTING);
    LARGE_INTEGER size{};
    // An empty file can't be mapped, so it gives an empty result here, as a missing one does.
    if (!f || !GetFileSizeEx(f.get(), &size) || size.QuadPart == 0) return {};
    // The view keeps the file and its section: both handles may go at once.
    const UniqueHandle section(CreateFileMappingW(f.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    const void* view = section ? MapViewOfFile(section.get(), FILE_MAP_READ, 0, 0, 0) : nullptr;
    if (!view) return HistoryFiles::whole();
    // The bytes stay valid only while a copy of owner is held; the last one to go unmaps the view.
    // Until then Windows refuses to shorten the file.
    std::shared_ptr<const void> owner(view, [](const void* v) { UnmapViewOfFile(v); });
    return {std::move(owner), std::string_view(static_cast<const char*>(view), static_cast<std::size_t>(size.QuadPart))};
}

void WinHistoryFiles::fault(const std::string& what) {
    logFault("history", name_ + ": " + what);
}

}  // namespace citrelle
