/*
 * Carries out the history file's operations with standard streams and std::filesystem, opening a
 * stream afresh wherever bytes are read or written. Errors come back as false, zero or a short
 * result, not as exceptions from the file system calls.
 */
#include "history/std_history_files.h"

#include <fstream>

namespace citrelle {

namespace fs = std::filesystem;

HistoryFiles::Kind StdHistoryFiles::kind() {
    std::error_code ec;
    // A path whose status can't be found out counts as missing, since exists() is false for it.
    const fs::file_status status = fs::status(file_, ec);
    if (fs::is_directory(status)) return Kind::folder;
    return fs::exists(status) ? Kind::file : Kind::missing;
}

std::uint64_t StdHistoryFiles::size() {
    std::error_code ec;
    const auto n = fs::file_size(file_, ec);
    return ec ? 0 : n;
}

std::string StdHistoryFiles::readAt(std::uint64_t offset, std::size_t length) {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return {};
    in.seekg(static_cast<std::streamoff>(offset));
    std::string out(length, '\0');
    in.read(out.data(), static_cast<std::streamsize>(length));
    // Cut to what was really read: 20 bytes asked at offset 90 of a 100-byte file give 10.
    out.resize(static_cast<std::size_t>(in.gcount()));
    return out;
}

bool StdHistoryFiles::append(std::string_view bytes) {
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    return static_cast<bool>(out);
}

bool StdHistoryFiles::truncate(std::uint64_t size) {
    std::error_code ec;
    fs::resize_file(file_, size, ec);
    return !ec;
}

bool StdHistoryFiles::replace(std::string_view bytes) {
    fs::path part = file_;
    part += ".part";
    {
        // The inner block closes the stream before the rename; until then file_ keeps its old
        // bytes.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(part, file_, ec);
    return !ec;
}

bool StdHistoryFiles::remove() {
    std::error_code ec;
    return fs::remove(file_, ec);
}

}  // namespace citrelle
