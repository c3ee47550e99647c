// The reading history's file and what the program keeps of it. Portable: the
// file itself is reached through `HistoryFiles`, which the Windows build
// implements with the system's wide file calls and the native tests and tools
// with the standard library.
//
// The file is the program's own, append-only:
//
//   "Citrelle history 1\r\n"                      the header
//   'Q', length (u32 LE), CRC-32 (u32 LE), body     one record per quote shown
//   body: shown at (i64 LE, seconds since 1970 UTC), source (u8),
//         number length (u8), number, text          (Windows-1251, CR LF breaks)
//
// Each record is checked on reading by its length and checksum. A last record
// cut short or failing its checksum is a write a crash cut: it is dropped and
// cut from the file before the next record goes on, so the file keeps every
// complete record. Anything else wrong is damage: the caller logs it and the
// history starts afresh.
//
// A quote shown again gets a new record; on reading, the newest record of a
// quote (by its number, or by its text for a quote without one) stands for it
// and the older ones are not listed. When the file holds twice the bound's
// records it is rewritten, through a new file put in place, with the newest
// `bound` quotes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace citrelle {

struct HistoryEntry {
    std::string number;        // decimal digits; empty for a quote without one
    std::string text;          // as shown
    std::int64_t shownAt = 0;  // seconds since 1970-01-01, UTC
    std::uint8_t source = 0;   // a Source (quotes/quote_source.h)

    bool operator==(const HistoryEntry&) const = default;
};

// A quote's fields as views into a record's body.
struct HistoryItem {
    std::string_view number;
    std::string_view text;
    std::int64_t shownAt = 0;
    std::uint8_t source = 0;

    HistoryEntry entry() const { return {std::string(number), std::string(text), shownAt, source}; }
};

// The checksum of each record (CRC-32 of zlib and PNG).
std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0);

// The file system as the history uses it: one file, named once.
class HistoryFiles {
public:
    enum class Kind { missing, file, folder };
    virtual ~HistoryFiles() = default;
    virtual Kind kind() = 0;
    virtual std::uint64_t size() = 0;
    // Reads up to `length` bytes at `offset`; what it read (short at the end).
    virtual std::string readAt(std::uint64_t offset, std::size_t length) = 0;
    // Adds the bytes at the end (making the file when missing), through to the disk.
    virtual bool append(std::string_view bytes) = 0;
    // Cuts the file to `size` bytes.
    virtual bool truncate(std::uint64_t size) = 0;
    // Puts the bytes in place of the file whole: the file is the old one or the new one.
    virtual bool replace(std::string_view bytes) = 0;
    virtual bool remove() = 0;
    // A fault the user is not told: the Windows build writes it to the fault log.
    virtual void fault(const std::string& what) = 0;

    // The whole file's bytes, kept while `owner` lives. Read here; the Windows
    // build maps the file instead, which spares the view's opening a copy.
    struct Whole {
        std::shared_ptr<const void> owner;
        std::string_view bytes;
    };
    virtual Whole whole();
};

class HistoryFile {
public:
    static constexpr std::string_view kHeader = "Citrelle history 1\r\n";
    static constexpr char kRecordMark = 'Q';
    static constexpr std::size_t kRecordHead = 9;               // mark, length, checksum
    static constexpr std::size_t kMaxBody = 256 * 1024;         // a longer record is damage
    static constexpr std::size_t kMaxNumberDigits = 20;
    // A larger file is damage: twice 100 000 quotes of the site's sizes (some
    // 200 bytes each) hold 40 MB. Reading it would stall the window.
    static constexpr std::uint64_t kMaxFileBytes = 64 * 1024 * 1024;

    // One record's bytes; nothing for an entry the history does not take (an
    // empty text, or one too long for a record).
    static std::optional<std::string> record(const HistoryEntry& entry);

    // A walk over a file's bytes.
    struct Scan {
        std::size_t records = 0;
        std::uint64_t goodEnd = 0;  // just after the last complete record (or the header)
        bool torn = false;          // bytes past goodEnd that a cut write left
        std::string fault;          // not empty: the file is damaged
    };
    // Walks a file's bytes from `source` (size(), and at(offset, length), a
    // view that is short only at the end); each complete record's body goes
    // to `take`.
    template <class Source, class Take>
    static Scan scan(Source&& source, Take&& take);
    static Scan scan(std::string_view bytes);
    static std::optional<HistoryEntry> parseBody(std::string_view body);
    // Whether parseBody() takes the body, without making the entry.
    static bool validBody(std::string_view body);
    // The fields of a body validBody() takes.
    static HistoryItem itemOf(std::string_view body);

    // The bodies of a file's records that stand for their quotes, newest first,
    // at most `bound`: views into the bytes.
    struct Newest {
        std::vector<std::string_view> bodies;
        Scan scan;
    };
    static Newest newest(std::string_view bytes, std::size_t bound);
    // The entries of a file's bytes, newest first, one per quote, at most `bound`.
    struct Read {
        std::vector<HistoryEntry> entries;
        Scan scan;
    };
    static Read read(std::string_view bytes, std::size_t bound);
    // The whole file for `entries` (newest first), oldest record first.
    static std::string bytesOf(const std::vector<HistoryEntry>& entries);
};

// The records that stand for their quotes, newest first: views into the
// file's bytes, which they keep.
struct HistoryListing {
    std::shared_ptr<const void> owner;
    std::vector<std::string_view> bodies;
};

// Recording into the history file: one record appended per quote, with no
// texts kept in memory. The first record of a run walks the file once, a
// piece at a time, to count its records and to find a torn end.
class HistoryRecorder {
public:
    HistoryRecorder(HistoryFiles& files, std::size_t bound) : files_(files), bound_(bound) {}

    // 0 turns the history off: the file goes.
    void setBound(std::size_t bound);
    std::size_t bound() const { return bound_; }
    // Appends the quote; compacts the file when it holds twice the bound.
    // False when nothing was written.
    bool record(const HistoryEntry& entry);
    // The quotes, newest first, as records of the file's bytes read and
    // checked once (the view opening). A damaged file is reported and
    // removed: the history starts afresh.
    HistoryListing listing();
    // The same, each quote's fields copied out.
    std::vector<HistoryEntry> entries();
    // Records the file holds, as far as this recorder knows (after a first walk).
    std::size_t records() const { return records_; }

    static constexpr std::size_t kScanPiece = 64 * 1024;

private:
    // Counts the records and cuts a torn end; false when the file is damaged
    // (it is then removed) or is no file.
    bool walk();
    void startAfresh(const std::string& why);
    // A file past kMaxFileBytes is reported and removed.
    bool tooLarge();
    void compact();

    HistoryFiles& files_;
    std::size_t bound_;
    // The bytes of the last listing: while a view holds them (a mapped file
    // cannot be replaced), the compaction waits.
    std::weak_ptr<const void> listed_;
    bool walked_ = false;
    std::size_t records_ = 0;
};

// The bytes of a whole file in memory, as scan() reads them.
struct WholeBytes {
    std::string_view bytes;
    std::uint64_t size() const { return bytes.size(); }
    std::string_view at(std::uint64_t offset, std::size_t length) const {
        return bytes.substr(static_cast<std::size_t>(offset), length);
    }
};

template <class Source, class Take>
HistoryFile::Scan HistoryFile::scan(Source&& source, Take&& take) {
    Scan s;
    const std::uint64_t size = source.size();
    const std::string_view header = source.at(0, kHeader.size());
    if (header != kHeader) {
        // A header cut short is a file that was being made.
        if (header.size() < kHeader.size() && kHeader.substr(0, header.size()) == header) s.torn = size > 0;
        else s.fault = "has no history header";
        return s;
    }
    std::uint64_t at = kHeader.size();
    s.goodEnd = at;
    const auto u32 = [](std::string_view b, std::size_t p) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(b[p])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(b[p + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(b[p + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(b[p + 3])) << 24;
    };
    while (at < size) {
        const std::uint64_t left = size - at;
        const std::string_view head = source.at(at, kRecordHead);
        if (head.empty() || head[0] != kRecordMark) {
            s.fault = "has no record at byte " + std::to_string(at);
            return s;
        }
        if (head.size() < kRecordHead) {
            s.torn = true;
            return s;
        }
        const std::uint32_t length = u32(head, 1);
        const std::uint32_t sum = u32(head, 5);
        if (length > kMaxBody) {
            s.fault = "has a record of " + std::to_string(length) + " bytes at byte " + std::to_string(at);
            return s;
        }
        if (left < kRecordHead + length) {
            s.torn = true;
            return s;
        }
        const std::string_view body = source.at(at + kRecordHead, length);
        const bool last = left == kRecordHead + length;
        if (body.size() != length || crc32(body) != sum || !validBody(body)) {
            // The last record's bytes may be a write the crash cut.
            if (last) s.torn = true;
            else s.fault = "has a damaged record at byte " + std::to_string(at);
            return s;
        }
        take(body);
        ++s.records;
        at += kRecordHead + length;
        s.goodEnd = at;
    }
    return s;
}

}  // namespace citrelle
