// Collects the fault log's entries while a test runs (native and Windows tests).
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/element.h"

namespace citrelle::test {

// Installs itself as the log's sink and puts the one before back when it goes.
// Read the lines once the writers are done (joined, or on this thread).
class LogCapture {
public:
    LogCapture() : previous_(engine().log().setSink(std::make_unique<Sink>(lines_))) {}
    ~LogCapture() { engine().log().setSink(std::move(previous_)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    // How many entries hold every one of `parts`.
    std::size_t count(std::initializer_list<std::string_view> parts) const {
        std::size_t n = 0;
        for (const auto& line : lines_) {
            bool all = true;
            for (auto part : parts) all = all && line.find(part) != std::string::npos;
            n += all ? 1 : 0;
        }
        return n;
    }

private:
    class Sink : public LogSink {
    public:
        explicit Sink(std::vector<std::string>& lines) : lines_(lines) {}
        void write(std::string_view entry) override { lines_.emplace_back(entry); }

    private:
        std::vector<std::string>& lines_;
    };

    std::vector<std::string> lines_;
    std::unique_ptr<LogSink> previous_;
};

}  // namespace citrelle::test
