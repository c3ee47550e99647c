// Whole-file reads and writes with names in the program's Windows-1251 text.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/win/handles.h"

namespace citrelle {

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::string& name);
// Creates or truncates the file and writes the bytes; false on any failure.
bool writeWholeFile(const std::string& name, std::string_view bytes);

// A file that takes the place of `name` only once it is whole. The bytes go to
// "<name>.part" beside it; commit() writes that file through to the disk and
// moves it over `name`, so `name` holds either its last complete content or
// the new one, never a cut one. A partial file not committed is deleted when
// the object goes. Failures are written to the fault log.
class PendingFile {
public:
    // Creates (or truncates) the partial file; see ok().
    explicit PendingFile(const std::string& name);
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile();

    // False when the partial file could not be created; nothing can be written then.
    bool ok() const { return file_ != nullptr; }
    bool write(std::string_view bytes);
    // False when the file could not be put in place: the partial file is then
    // gone and `name` unchanged. A `name` another program holds open is tried
    // again for a short while. Once only.
    bool commit();

    static constexpr int kReplaceAttempts = 10;
    static constexpr int kReplaceRetryMs = 20;

private:
    std::string name_;
    std::wstring target_;
    std::wstring part_;
    UniqueHandle file_;
};

// Writes `bytes` as the whole new content of `name` through a PendingFile:
// the file holds its old content or the new one, never a cut one. False when
// it could not be written (the file is then as it was).
bool replaceWholeFile(const std::string& name, std::string_view bytes);

// "<user's temporary folder>\citrelle\", the program's folder for its fault
// log and downloaded pages; empty when the system names no temporary folder.
std::string userTempFolder();
// "<user's local application data>\Citrelle\cache\" (%LOCALAPPDATA%), the
// program's cache for reading offline, which the system does not clean as it
// may clean the temporary folder; the temporary folder above when there is
// no such folder.
std::string userCacheFolder();
// Makes the folder `name`, and the folders above it, when missing; false when
// there is none after.
bool makeFolder(const std::string& name);

// The folder of the running executable with a trailing backslash.
std::string programFolder();

}  // namespace citrelle
