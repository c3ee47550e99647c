// The program's fault log: everything that goes wrong where the user is told
// nothing (a loop cut by the engine, a port no kind handles, an exception
// stopped at a window procedure or a worker, a system call the program cannot
// do without) is written here as one line with the time and the place.
//
// The log only formats and serialises; where the lines go is a sink. The
// program installs a file in the user's temporary folder at start; tests
// install their own. Without a sink the entries are counted only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace citrelle {

// Where finished entries go. Called with the log's lock held, one whole line
// (CR LF ended) at a time, so a sink needs no lock of its own.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(std::string_view entry) = 0;
};

// The file operations a rotating log file needs. Names are Windows-1251 text.
class LogFiles {
public:
    virtual ~LogFiles() = default;
    // The file's size in bytes; 0 when it does not exist.
    virtual std::uint64_t size(const std::string& name) = 0;
    // Appends to the file, creating it when missing.
    virtual bool append(const std::string& name, std::string_view bytes) = 0;
    // Renames `from` to `to`, replacing a file of that name.
    virtual bool replace(const std::string& from, const std::string& to) = 0;
};

// A log file with at most one older file beside it: when an entry would take
// the file past `limit` bytes, the file becomes "<name>.1" (the older one goes)
// and a new file starts. Together they never pass twice the limit.
class RotatingFileSink final : public LogSink {
public:
    static constexpr std::uint64_t kDefaultLimit = 256 * 1024;

    RotatingFileSink(std::unique_ptr<LogFiles> files, std::string name, std::uint64_t limit = kDefaultLimit);

    void write(std::string_view entry) override;

    const std::string& name() const { return name_; }
    std::string olderName() const { return name_ + ".1"; }

private:
    std::unique_ptr<LogFiles> files_;
    std::string name_;
    std::uint64_t limit_;
};

class DiagnosticLog {
public:
    // Longer texts are cut here, so one entry always fits a log file.
    static constexpr std::size_t kMaxText = 2000;

    // Records one fault, from any thread, as the line
    // "YYYY-MM-DD hh:mm:ss.mmm UTC [place] what". `place`: where it happened (an
    // element and its port, a window procedure, a worker); `what`: what went
    // wrong. Line breaks inside become spaces: one entry, one line.
    void record(std::string_view place, std::string_view what) noexcept;
    // Records an exception stopped at `place`, with what() when it has one.
    void recordException(std::string_view place, std::exception_ptr error = std::current_exception()) noexcept;

    // Installs where entries go (nullptr: nowhere) and returns the one before.
    std::unique_ptr<LogSink> setSink(std::unique_ptr<LogSink> sink);

    // Entries recorded since the program started, with or without a sink.
    std::size_t count() const;

private:
    void write(std::string_view place, std::string_view what, std::string_view detail) noexcept;

    mutable std::mutex mutex_;
    std::unique_ptr<LogSink> sink_;
    std::size_t count_ = 0;
};

}  // namespace citrelle
