/*
 * Owns at most one open file stream and lends it out as a raw pointer, so a receiver must not keep
 * it past the next open or close.
 */
#include "core/kinds/file_stream.h"

#include <algorithm>
#include <limits>

#include "core/side_effects.h"

namespace citrelle {

void THIFileStream::work(std::uint16_t port, TData& d) {
    switch (port) {
    case In::open: {
        // Released before the name is read, so a failed open leaves no stream held.
        stream_.reset();
        const std::string name = readText(d, file, FileName);
        stream_ = FileStream::open(name, FileStream::Mode::Read);
        // After the message `opened` still fires, with a null stream.
        if (!stream_) sideEffects().messageBox(0, "File <" + name + "> not found!", "File stream Error", mb::Ok);
        d = TData::ofStream(stream_.get());
        forward(opened, d);
        break;
    }
    case In::close: stream_.reset(); break;
    default: break;
    }
}

void THIFileStream::get(std::uint16_t port, TData& out) {
    if (port != Get::size) {
        Element::get(port, out);
        return;
    }
    if (!stream_) {
        out = TData::null();
        return;
    }
    // An Integer item holds 32 bits, so a larger size is reported as 2147483647.
    constexpr std::size_t largest = std::numeric_limits<std::int32_t>::max();
    out = TData::of(static_cast<std::int32_t>(std::min(stream_->size(), largest)));
}

}  // namespace citrelle
