#include "core/win/file_replacer.h"

#include <new>
#include <utility>

#include "core/element.h"
#include "core/win/file_io.h"

namespace citrelle {

FileReplacer::FileReplacer(std::string name, std::shared_ptr<TransferLine> line)
    : name_(std::move(name)), line_(std::move(line)) {}

FileReplacer::~FileReplacer() {
    wait();
}

void FileReplacer::replace(std::string bytes) {
    {
        std::lock_guard lock(state_->mutex);
        state_->pending = std::move(bytes);
        if (state_->writing) return;  // the job on the line takes the newest bytes
        state_->writing = true;
    }
    // The job keeps what it uses, whatever becomes of this object.
    const auto job = [name = name_, state = state_] { writeAll(name, *state); };
    // A job the line cannot take is done here: the write must happen and end,
    // or the destructor would wait for ever.
    bool taken = false;
    try {
        taken = line_ && line_->submit(job, TransferLine::Turn::Now);
    } catch (const std::bad_alloc&) {
    }
    if (!taken) job();
}

void FileReplacer::wait() {
    std::unique_lock lock(state_->mutex);
    state_->idle.wait(lock, [&] { return !state_->writing; });
}

void FileReplacer::writeAll(const std::string& name, State& state) {
    for (;;) {
        std::string bytes;
        {
            std::lock_guard lock(state.mutex);
            if (!state.pending) {
                state.writing = false;
                state.idle.notify_all();
                return;
            }
            bytes = std::move(*state.pending);
            state.pending.reset();
        }
        try {
            makeFolder(name.substr(0, name.find_last_of('\\') + 1));
            replaceWholeFile(name, bytes);
        } catch (...) {
            // Out of memory: this write is lost, the next one may not be.
            engine().log().recordException("a file replaced off the GUI thread");
        }
    }
}

}  // namespace citrelle
