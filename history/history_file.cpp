#include "history/history_file.h"

#include <array>
#include <unordered_set>

namespace citrelle {

namespace {

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr auto kCrcTable = makeCrcTable();

void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// What identifies a quote: its number, or for a quote without one its text.
std::string keyOf(const HistoryEntry& e) {
    return e.number.empty() ? "t" + e.text : "n" + e.number;
}

// The file read a piece at a time, so that a walk holds one piece, not the file.
class PieceReader {
public:
    PieceReader(HistoryFiles& files, std::size_t piece) : files_(files), piece_(piece), size_(files.size()) {}
    std::uint64_t size() const { return size_; }
    std::string_view at(std::uint64_t offset, std::size_t length) {
        if (offset < from_ || offset + length > from_ + buffer_.size()) {
            from_ = offset;
            buffer_ = files_.readAt(offset, std::max(length, piece_));
        }
        return std::string_view(buffer_).substr(static_cast<std::size_t>(offset - from_), length);
    }

private:
    HistoryFiles& files_;
    std::size_t piece_;
    std::uint64_t size_;
    std::uint64_t from_ = 0;
    std::string buffer_;
};

}  // namespace

std::uint32_t crc32(std::string_view bytes, std::uint32_t crc) {
    crc = ~crc;
    for (const char c : bytes) crc = kCrcTable[(crc ^ static_cast<unsigned char>(c)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::optional<std::string> HistoryFile::record(const HistoryEntry& entry) {
    if (entry.text.empty() || entry.number.size() > kMaxNumberDigits) return std::nullopt;
    std::string body;
    const auto shownAt = static_cast<std::uint64_t>(entry.shownAt);
    for (int i = 0; i < 8; ++i) body += static_cast<char>((shownAt >> (8 * i)) & 0xFF);
    body += static_cast<char>(entry.source);
    body += static_cast<char>(entry.number.size());
    body += entry.number;
    body += entry.text;
    if (body.size() > kMaxBody) return std::nullopt;
    std::string out;
    out.reserve(kRecordHead + body.size());
    out += kRecordMark;
    putU32(out, static_cast<std::uint32_t>(body.size()));
    putU32(out, crc32(body));
    out += body;
    return out;
}

std::optional<HistoryEntry> HistoryFile::parseBody(std::string_view body) {
    if (body.size() < 10) return std::nullopt;
    std::uint64_t shownAt = 0;
    for (int i = 7; i >= 0; --i) shownAt = shownAt << 8 | static_cast<unsigned char>(body[static_cast<std::size_t>(i)]);
    const std::size_t digits = static_cast<unsigned char>(body[9]);
    if (digits > kMaxNumberDigits || body.size() < 10 + digits + 1) return std::nullopt;
    HistoryEntry e;
    e.shownAt = static_cast<std::int64_t>(shownAt);
    e.source = static_cast<std::uint8_t>(body[8]);
    e.number = std::string(body.substr(10, digits));
    e.text = std::string(body.substr(10 + digits));
    return e;
}

HistoryFile::Scan HistoryFile::scan(std::string_view bytes) {
    return scan(WholeBytes{bytes}, [](std::string_view) {});
}

HistoryFile::Read HistoryFile::read(std::string_view bytes, std::size_t bound) {
    Read r;
    std::vector<std::string_view> bodies;
    r.scan = scan(WholeBytes{bytes}, [&](std::string_view body) { bodies.push_back(body); });
    if (!r.scan.fault.empty()) return r;
    // Newest first; an older record of a quote already taken is superseded.
    std::unordered_set<std::string> seen;
    for (auto it = bodies.rbegin(); it != bodies.rend() && r.entries.size() < bound; ++it) {
        std::optional<HistoryEntry> e = parseBody(*it);
        if (e && seen.insert(keyOf(*e)).second) r.entries.push_back(std::move(*e));
    }
    return r;
}

std::string HistoryFile::bytesOf(const std::vector<HistoryEntry>& entries) {
    std::string out(kHeader);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (auto r = record(*it)) out += *r;
    }
    return out;
}

void HistoryRecorder::setBound(std::size_t bound) {
    bound_ = bound;
    if (bound_ == 0 && files_.kind() == HistoryFiles::Kind::file) files_.remove();
}

void HistoryRecorder::startAfresh(const std::string& why) {
    files_.fault("reading history: the history file " + why + ": discarded");
    files_.remove();
    records_ = 0;
}

bool HistoryRecorder::walk() {
    if (walked_) return true;
    switch (files_.kind()) {
    case HistoryFiles::Kind::folder:
        files_.fault("reading history: the history file is a folder: nothing recorded");
        return false;
    case HistoryFiles::Kind::missing:
        walked_ = true;
        records_ = 0;
        return true;
    case HistoryFiles::Kind::file: break;
    }
    const HistoryFile::Scan s = HistoryFile::scan(PieceReader(files_, kScanPiece), [](std::string_view) {});
    if (!s.fault.empty()) {
        startAfresh(s.fault);
    } else {
        records_ = s.records;
        // The next record must not be glued to a cut one.
        if (s.torn && !files_.truncate(s.goodEnd)) return false;
    }
    walked_ = true;
    return true;
}

bool HistoryRecorder::record(const HistoryEntry& entry) {
    if (bound_ == 0) return false;
    const std::optional<std::string> bytes = HistoryFile::record(entry);
    if (!bytes || !walk()) return false;
    const bool fresh = files_.kind() != HistoryFiles::Kind::file || files_.size() == 0;
    if (!files_.append(fresh ? std::string(HistoryFile::kHeader) + *bytes : *bytes)) {
        // What reached the file is not known: the next record walks it again.
        walked_ = false;
        return false;
    }
    ++records_;
    if (records_ >= 2 * bound_) compact();
    return true;
}

void HistoryRecorder::compact() {
    const std::optional<std::uint64_t> size =
        files_.kind() == HistoryFiles::Kind::file ? std::optional(files_.size()) : std::nullopt;
    if (!size) return;
    const std::string bytes = files_.readAt(0, static_cast<std::size_t>(*size));
    HistoryFile::Read r = HistoryFile::read(bytes, bound_);
    if (!r.scan.fault.empty()) return startAfresh(r.scan.fault);
    if (files_.replace(HistoryFile::bytesOf(r.entries))) records_ = r.entries.size();
}

std::vector<HistoryEntry> HistoryRecorder::entries() {
    if (bound_ == 0 || files_.kind() != HistoryFiles::Kind::file) return {};
    const std::string bytes = files_.readAt(0, static_cast<std::size_t>(files_.size()));
    HistoryFile::Read r = HistoryFile::read(bytes, bound_);
    if (!r.scan.fault.empty()) {
        startAfresh(r.scan.fault);
        walked_ = true;
        return {};
    }
    return std::move(r.entries);
}

}  // namespace citrelle
