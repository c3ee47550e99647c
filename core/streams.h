// The byte streams that `Stream` items carry: a buffer in memory and an open file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "core/data.h"

namespace citrelle {

// A growable buffer of bytes with a position. Writing past the end extends it.
class MemoryStream final : public ByteStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}

    std::size_t size() const override { return bytes_.size(); }
    std::size_t position() const override { return position_; }
    // A position past the end is clamped to the end.
    void seek(std::size_t pos) override;
    std::size_t read(void* buffer, std::size_t count) override;
    std::size_t write(const void* buffer, std::size_t count) override;

    const std::string& bytes() const { return bytes_; }
    // Empties the buffer and puts the position at 0.
    void clear();

private:
    std::string bytes_;
    std::size_t position_ = 0;
};

// A regular file opened by its Windows-1251 name; closed when the object goes.
class FileStream final : public ByteStream {
public:
    enum class Mode {
        Read,    // an existing file, read only
        Create,  // a new or truncated file, read and write
        Update,  // an existing file, read and write from its start
    };

    // The open stream, or nullptr when the file cannot be opened or is not a
    // regular file (a folder, for one).
    static std::unique_ptr<FileStream> open(const std::string& name, Mode mode);

    std::size_t size() const override;
    std::size_t position() const override;
    void seek(std::size_t pos) override;
    std::size_t read(void* buffer, std::size_t count) override;
    std::size_t write(const void* buffer, std::size_t count) override;

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    enum class LastOp { None, Read, Write };

    explicit FileStream(std::FILE* file) : file_(file) {}
    // C streams need a positioning call between reading and writing.
    void switchTo(LastOp op);

    std::unique_ptr<std::FILE, Closer> file_;
    LastOp last_ = LastOp::None;
};

}  // namespace citrelle
