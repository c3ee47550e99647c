/*
 * Moves bytes between a caller and either a string in memory or a C file, behind one stream
 * interface. The memory stream does its own position arithmetic, while the file stream leaves the
 * position to the C library and remembers just whether it last read or wrote. Small wrappers
 * picked per platform cover the opening, telling and seeking calls that differ.
 */
#include "core/streams.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

#ifdef _WIN32
#include "core/codepage.h"
#endif

namespace citrelle {

void MemoryStream::seek(std::size_t pos) {
    position_ = std::min(pos, bytes_.size());
}

std::size_t MemoryStream::read(void* buffer, std::size_t count) {
    // The position never exceeds the size, so this subtraction cannot wrap. With 10 bytes and the
    // position at 8, a request for 5 gives 2, and the next one gives 0.
    std::size_t n = std::min(count, bytes_.size() - position_);
    if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

std::size_t MemoryStream::write(const void* buffer, std::size_t count) {
    if (count == 0) return 0;
    // Grows by just the part that does not fit: 5 bytes written at position 8 of 10 overwrite two
    // and extend the buffer to 13.
    if (position_ + count > bytes_.size()) bytes_.resize(position_ + count);
    std::memcpy(bytes_.data() + position_, buffer, count);
    position_ += count;
    return count;
}

void MemoryStream::clear() {
    bytes_.clear();
    position_ = 0;
}

namespace {

#ifdef _WIN32
std::FILE* openFile(const std::string& name, const char* mode) {
    std::u16string wideName = cp1251ToUtf16(name);
    std::u16string wideMode(mode, mode + std::strlen(mode));
    return _wfopen(reinterpret_cast<const wchar_t*>(wideName.c_str()),
                   reinterpret_cast<const wchar_t*>(wideMode.c_str()));
}
bool isRegular(std::FILE* f) {
    struct _stat64 st;
    return _fstat64(_fileno(f), &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFREG;
}
long long tell(std::FILE* f) { return _ftelli64(f); }
int seekTo(std::FILE* f, long long pos, int whence) { return _fseeki64(f, pos, whence); }
#else
// Elsewhere the name's bytes are the file name as they are.
std::FILE* openFile(const std::string& name, const char* mode) {
    return std::fopen(name.c_str(), mode);
}
bool isRegular(std::FILE* f) {
    struct stat st;
    return fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}
long long tell(std::FILE* f) { return ftello(f); }
int seekTo(std::FILE* f, long long pos, int whence) { return fseeko(f, pos, whence); }
#endif

}  // namespace

std::unique_ptr<FileStream> FileStream::open(const std::string& name, Mode mode) {
    const char* how = mode == Mode::Read ? "rb" : mode == Mode::Create ? "w+b" : "r+b";
    std::FILE* f = openFile(name, how);
    if (!f) return nullptr;
    std::unique_ptr<FileStream> stream(new FileStream(f));
    // The stream already owns the handle here, so this early return also closes the file.
    if (!isRegular(f)) return nullptr;
    return stream;
}

std::size_t FileStream::size() const {
    std::FILE* f = file_.get();
    // No fflush: on Windows it drops the read-ahead of a stream being read and
    // its position jumps to the end of what was buffered. Seeking writes out
    // pending bytes by itself.
    long long here = tell(f);
    // Measuring moves the real file position, so it is put back before returning.
    seekTo(f, 0, SEEK_END);
    long long end = tell(f);
    seekTo(f, here, SEEK_SET);
    return end < 0 ? 0 : static_cast<std::size_t>(end);
}

std::size_t FileStream::position() const {
    long long here = tell(file_.get());
    return here < 0 ? 0 : static_cast<std::size_t>(here);
}

void FileStream::seek(std::size_t pos) {
    seekTo(file_.get(), static_cast<long long>(std::min(pos, size())), SEEK_SET);
    last_ = LastOp::None;
}

std::size_t FileStream::read(void* buffer, std::size_t count) {
    switchTo(LastOp::Read);
    return std::fread(buffer, 1, count, file_.get());
}

std::size_t FileStream::write(const void* buffer, std::size_t count) {
    switchTo(LastOp::Write);
    return std::fwrite(buffer, 1, count, file_.get());
}

void FileStream::switchTo(LastOp op) {
    // A move by zero keeps the position and still counts as the positioning call. After opening or
    // `seek` the state is None, and either operation may follow directly.
    if (last_ != LastOp::None && last_ != op) seekTo(file_.get(), 0, SEEK_CUR);
    last_ = op;
}

}  // namespace citrelle
