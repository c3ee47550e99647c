// Opens a file as a byte stream and holds it until it is closed.
#pragma once

#include <memory>
#include <string>

#include "core/element.h"
#include "core/streams.h"

namespace citrelle {

class THIFileStream : public Element {
public:
    struct In {
        enum : std::uint16_t { open = 0, close = 1 };
    };
    struct Get {
        enum : std::uint16_t { size = 0 };
    };
    // Only reading an existing file is built.
    enum class OpenMode : int { Read = 0 };

    std::string FileName;
    OpenMode Mode = OpenMode::Read;

    DataInput file;  // the file name; unjoined: `FileName`, else the incoming item
    // The held stream as a `Stream` item, positioned at its start; the item's
    // stream is null when the file could not be opened. It stays valid until
    // the next open or close.
    Output opened;

    // open: drops the held stream, opens the named file (a folder or a missing
    // file shows "File <name> not found!"), then fires `opened`.
    // close: drops the held stream.
    void work(std::uint16_t port, TData& d) override;
    // size: the held stream's size in bytes (saturating), NULL when none is held.
    void get(std::uint16_t port, TData& out) override;

private:
    std::unique_ptr<FileStream> stream_;
};

}  // namespace citrelle
