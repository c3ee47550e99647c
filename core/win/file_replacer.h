// A file replaced whole off the GUI thread, so that a slow disk never holds up
// the window: each write is a PendingFile's (the file holds its old content or
// the new one, never a cut one) and runs on the program's transfer line.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/win/transfer_line.h"

namespace citrelle {

// replace() hands the bytes over and returns. The bytes handed over last are
// the ones that stay: bytes whose write has not begun when newer ones come
// are dropped. The file's folder is made when missing. Without a line, or when
// the line cannot start a worker, the write happens at once on the calling
// thread. The destructor waits until what was handed over is written.
class FileReplacer {
public:
    FileReplacer(std::string name, std::shared_ptr<TransferLine> line);
    FileReplacer(const FileReplacer&) = delete;
    FileReplacer& operator=(const FileReplacer&) = delete;
    ~FileReplacer();

    void replace(std::string bytes);
    // Returns once every write handed over is done.
    void wait();

private:
    struct State {
        std::mutex mutex;
        std::condition_variable idle;
        std::optional<std::string> pending;
        bool writing = false;  // a job is on the line or running
    };
    // Writes what is pending until nothing is.
    static void writeAll(const std::string& name, State& state);

    std::string name_;
    std::shared_ptr<TransferLine> line_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace citrelle
