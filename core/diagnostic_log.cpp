#include "core/diagnostic_log.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace citrelle {

namespace {

// The calendar date and time of day in UTC: the same on every machine, no
// time-zone table needed.
std::string timestamp(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto ms = floor<milliseconds>(when);
    const auto day = floor<days>(ms);
    const year_month_day date{day};
    const hh_mm_ss time{ms - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d.%03d UTC", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}

// Cut to the limit, line breaks and other control bytes as spaces.
void appendOneLine(std::string& out, std::string_view text) {
    if (text.size() > DiagnosticLog::kMaxText) text = text.substr(0, DiagnosticLog::kMaxText);
    for (char c : text) out.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
}

}  // namespace

RotatingFileSink::RotatingFileSink(std::unique_ptr<LogFiles> files, std::string name, std::uint64_t limit)
    : files_(std::move(files)), name_(std::move(name)), limit_(limit) {}

void RotatingFileSink::write(std::string_view entry) {
    const std::uint64_t size = files_->size(name_);
    if (size > 0 && size + entry.size() > limit_) files_->replace(name_, olderName());
    // A log that cannot be written has nowhere left to report that.
    files_->append(name_, entry);
}

void DiagnosticLog::record(std::string_view place, std::string_view what) noexcept {
    write(place, what, {});
}

void DiagnosticLog::recordException(std::string_view place, std::exception_ptr error) noexcept {
    if (!error) return write(place, "an exception was stopped here", {});
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        write(place, "exception stopped here: ", e.what());
    } catch (...) {
        write(place, "an exception of an unknown type was stopped here", {});
    }
}

void DiagnosticLog::write(std::string_view place, std::string_view what, std::string_view detail) noexcept {
    try {
        std::string entry = timestamp(std::chrono::system_clock::now());
        entry += " [";
        appendOneLine(entry, place);
        entry += "] ";
        appendOneLine(entry, what);
        appendOneLine(entry, detail);
        entry += "\r\n";
        std::lock_guard lock(mutex_);
        ++count_;
        if (sink_) sink_->write(entry);
    } catch (...) {
        // The log is the last resort: out of memory here there is nothing left to tell.
    }
}

std::unique_ptr<LogSink> DiagnosticLog::setSink(std::unique_ptr<LogSink> sink) {
    std::lock_guard lock(mutex_);
    std::swap(sink, sink_);
    return sink;
}

std::size_t DiagnosticLog::count() const {
    std::lock_guard lock(mutex_);
    return count_;
}

}  // namespace citrelle
