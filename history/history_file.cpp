/*
 * Turns quotes into checksummed binary records and back, and keeps the single file that holds
 * them. `HistoryFile` has no state and knows the format: encoding, walking, and picking the newest
 * record of each quote. `HistoryRecorder` holds the state: recording encodes the entry, walks the
 * file unless its record count is already known, appends, and may compact. Listing instead reads
 * the file whole and hands out views into it, with the owner that keeps them alive. Both paths
 * discard a damaged file and go on with an empty history.
 */
#include "history/history_file.h"

#include <algorithm>
#include <array>
#include <memory>

namespace citrelle {

namespace {

// Eight tables, so that the checksum takes eight bytes a step: opening the
// view checks some megabytes. Made at the first checksum, on the heap: a table
// the compiler works out, or a zeroed static one, is 8 KB of the executable.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;
const CrcTables& crcTables() {
    static const std::unique_ptr<const CrcTables> tables = [] {
        auto t = std::make_unique<CrcTables>();
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            (*t)[0][i] = c;
        }
        // Table k gives the effect of a byte that k further bytes follow: each entry is the one in
        // table k-1 pushed through one more zero byte.
        for (std::size_t k = 1; k < 8; ++k)
            for (std::size_t i = 0; i < 256; ++i) (*t)[k][i] = ((*t)[k - 1][i] >> 8) ^ (*t)[0][(*t)[k - 1][i] & 0xFF];
        return std::unique_ptr<const CrcTables>(std::move(t));
    }();
    return *tables;
}

// Low byte first whatever the machine's own order, as scan() reads it back: 0x0102 goes out as 02
// 01 00 00.
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}


// The file read a piece at a time, so that a walk holds one piece, not the file.
class PieceReader {
public:
    // The size is taken once, so a walk covers the file as it stood when the reader was made.
    PieceReader(HistoryFiles& files, std::size_t piece) : files_(files), piece_(piece), size_(files.size()) {}
    std::uint64_t size() const { return size_; }
    // The view points into `buffer_` and dies at the next call that reads again; scan() therefore
    // takes length and checksum out of a record's head before asking for its body. A body longer
    // than a piece is read whole, hence the max().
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

// Complementing on the way in and out lets a checksum be continued: passing the result for one
// part as `crc` with the next part gives the checksum of both joined. Empty input returns `crc`
// unchanged.
std::uint32_t crc32(std::string_view bytes, std::uint32_t crc) {
    crc = ~crc;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    const CrcTables& kCrc = crcTables();
    for (; n >= 8; p += 8, n -= 8) {
        const std::uint32_t a = crc ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                       std::uint32_t{p[3]} << 24);
        // The first byte of the eight has seven after it and so uses table 7, the last uses table
        // 0. 20 bytes take two such steps and leave four for the loop below.
        crc = kCrc[7][a & 0xFF] ^ kCrc[6][(a >> 8) & 0xFF] ^ kCrc[5][(a >> 16) & 0xFF] ^ kCrc[4][a >> 24] ^
              kCrc[3][p[4]] ^ kCrc[2][p[5]] ^ kCrc[1][p[6]] ^ kCrc[0][p[7]];
    }
    for (; n > 0; ++p, --n) crc = kCrc[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::optional<std::string> HistoryFile::record(const HistoryEntry& entry) {
    // The number's length is stored in one byte, and validBody() refuses more than
    // kMaxNumberDigits, so a longer number must not be written.
    if (entry.text.empty() || entry.number.size() > kMaxNumberDigits) return std::nullopt;
    std::string body;
    const auto shownAt = static_cast<std::uint64_t>(entry.shownAt);
    for (int i = 0; i < 8; ++i) body += static_cast<char>((shownAt >> (8 * i)) & 0xFF);
    body += static_cast<char>(entry.source);
    body += static_cast<char>(entry.number.size());
    body += entry.number;
    body += entry.text;
    // scan() treats a longer body as damage, which would cost the whole history; refusing it here
    // keeps the recorder from writing such a file.
    if (body.size() > kMaxBody) return std::nullopt;
    std::string out;
    out.reserve(kRecordHead + body.size());
    out += kRecordMark;
    putU32(out, static_cast<std::uint32_t>(body.size()));
    putU32(out, crc32(body));
    out += body;
    return out;
}

// Ten fixed bytes come before the number (time 8, source 1, number length 1), and at least one
// byte of text must follow it. With the number "42" the shortest valid body is 13 bytes.
bool HistoryFile::validBody(std::string_view body) {
    if (body.size() < 10) return false;
    const std::size_t digits = static_cast<unsigned char>(body[9]);
    return digits <= kMaxNumberDigits && body.size() >= 10 + digits + 1;
}

// Reads without checking, so the body must have passed validBody(). The views last only as long as
// the bytes behind `body`.
HistoryItem HistoryFile::itemOf(std::string_view body) {
    std::uint64_t shownAt = 0;
    for (int i = 7; i >= 0; --i) shownAt = shownAt << 8 | static_cast<unsigned char>(body[static_cast<std::size_t>(i)]);
    const std::size_t digits = static_cast<unsigned char>(body[9]);
    return {body.substr(10, digits), body.substr(10 + digits), static_cast<std::int64_t>(shownAt),
            static_cast<std::uint8_t>(body[8])};
}

std::optional<HistoryEntry> HistoryFile::parseBody(std::string_view body) {
    if (!validBody(body)) return std::nullopt;
    return itemOf(body).entry();
}

HistoryFile::Scan HistoryFile::scan(std::string_view bytes) {
    return scan(WholeBytes{bytes}, [](std::string_view) {});
}

namespace {

// What identifies a record's quote: its number, or for a quote without one its text.
std::string_view keyOf(std::string_view body) {
    const std::size_t digits = static_cast<unsigned char>(body[9]);
    return digits > 0 ? body.substr(10, digits) : body.substr(10);
}

// Numbers and texts start from different seeds, so a quote numbered 12 and an unnumbered quote
// whose text is "12" normally land in different groups. The hash only groups; newest() compares
// the keys themselves.
std::uint64_t hashOf(std::string_view key, bool number) {
    std::uint64_t h = number ? 1469598103934665603ull : 1099511628211ull;
    for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

}  // namespace

HistoryFile::Newest HistoryFile::newest(std::string_view bytes, std::size_t bound) {
    Newest r;
    std::vector<std::string_view> bodies;
    r.scan = scan(WholeBytes{bytes}, [&](std::string_view body) { bodies.push_back(body); });
    // On damage no bodies are returned, not even the good ones before it; a torn end still yields
    // every complete record.
    if (!r.scan.fault.empty()) return r;
    // The newest record of each quote stands for it. Found by sorting the keys'
    // hashes, which makes no allocation per record (the view opens on 100 000).
    struct Key {
        std::uint64_t hash;
        std::uint32_t record;
    };
    std::vector<Key> keys(bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i)
        keys[i] = {hashOf(keyOf(bodies[i]), bodies[i][9] != 0), static_cast<std::uint32_t>(i)};
    // A higher index is a later record, so equal hashes come out newest first, which the pass
    // below relies on.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.record > b.record;
    });
    std::vector<bool> superseded(bodies.size());
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t end = i + 1;
        while (end < keys.size() && keys[end].hash == keys[i].hash) ++end;
        // Within a hash, newest first: a record whose key a newer one has is superseded.
        for (std::size_t j = i + 1; j < end; ++j) {
            const std::string_view key = keyOf(bodies[keys[j].record]);
            // Comparing with records still standing is enough, as each superseded one has a newer
            // record with the same key. For the numbers 7, 8, 7 in file order, record 2 stands and
            // record 0 is superseded, giving 7, 8.
            for (std::size_t k = i; k < j; ++k) {
                if (!superseded[keys[k].record] && keyOf(bodies[keys[k].record]) == key &&
                    (bodies[keys[k].record][9] != 0) == (bodies[keys[j].record][9] != 0)) {
                    superseded[keys[j].record] = true;
                    break;
                }
            }
        }
        i = end;
    }
    for (std::size_t i = bodies.size(); i-- > 0 && r.bodies.size() < bound;) {
        if (!superseded[i]) r.bodies.push_back(bodies[i]);
    }
    return r;
}

HistoryFile::Read HistoryFile::read(std::string_view bytes, std::size_t bound) {
    Read r;
    Newest n = newest(bytes, bound);
    r.scan = std::move(n.scan);
    r.entries.reserve(n.bodies.size());
    for (const std::string_view body : n.bodies) {
        if (std::optional<HistoryEntry> e = parseBody(body)) r.entries.push_back(std::move(*e));
    }
    return r;
}

// Reversed because a later position in the file means a newer record; written in the given order,
// the next reading would take the oldest for the newest.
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

// Leaves `walked_` to the caller.
void HistoryRecorder::startAfresh(const std::string& why) {
    files_.fault("reading history: the history file " + why + ": discarded");
    files_.remove();
    records_ = 0;
}

// After a damaged or oversized file is discarded this still returns true, so the quote being
// recorded begins a new file. A folder or a failed cut leaves `walked_` false, and the next record
// tries again.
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
    if (tooLarge()) return walked_ = true;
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
    // An empty file needs the header too: a header cut short has goodEnd 0, so walk() truncates
    // that file to nothing.
    const bool fresh = files_.kind() != HistoryFiles::Kind::file || files_.size() == 0;
    if (!files_.append(fresh ? std::string(HistoryFile::kHeader) + *bytes : *bytes)) {
        // What reached the file is not known: the next record walks it again.
        walked_ = false;
        return false;
    }
    ++records_;
    // With a bound of 100 the 200th record triggers this and at most 100 remain, so rewrites are
    // at least 100 appends apart.
    if (records_ >= 2 * bound_) compact();
    return true;
}

void HistoryRecorder::compact() {
    // The count stays as it is, so each later record tries again until the listing is released.
    if (!listed_.expired()) return;
    const std::optional<std::uint64_t> size =
        files_.kind() == HistoryFiles::Kind::file ? std::optional(files_.size()) : std::nullopt;
    if (!size) return;
    const std::string bytes = files_.readAt(0, static_cast<std::size_t>(*size));
    HistoryFile::Read r = HistoryFile::read(bytes, bound_);
    if (!r.scan.fault.empty()) return startAfresh(r.scan.fault);
    // If the replacement fails, the old file and its count both stand, and the next record
    // retries.
    if (files_.replace(HistoryFile::bytesOf(r.entries))) records_ = r.entries.size();
}

bool HistoryRecorder::tooLarge() {
    const std::uint64_t size = files_.size();
    if (size <= HistoryFile::kMaxFileBytes) return false;
    startAfresh("is larger than " + std::to_string(HistoryFile::kMaxFileBytes) + " bytes (" + std::to_string(size) +
                ")");
    return true;
}

HistoryFiles::Whole HistoryFiles::whole() {
    // The string object itself lives on the heap, so the view stays valid when the owner is copied
    // or moved.
    auto bytes = std::make_shared<const std::string>(readAt(0, static_cast<std::size_t>(size())));
    return {bytes, *bytes};
}

HistoryListing HistoryRecorder::listing() {
    if (bound_ == 0 || files_.kind() != HistoryFiles::Kind::file || tooLarge()) return {};
    HistoryFiles::Whole file = files_.whole();
    HistoryFile::Newest n = HistoryFile::newest(file.bytes, bound_);
    if (!n.scan.fault.empty()) {
        file = {};  // let go of the file before it goes
        startAfresh(n.scan.fault);
        walked_ = true;
        return {};
    }
    // Must come before the owner is moved out on return. Being weak, it does not prolong the
    // listing's life.
    listed_ = file.owner;
    return {std::move(file.owner), std::move(n.bodies)};
}

std::vector<HistoryEntry> HistoryRecorder::entries() {
    // Held until the fields are copied, since the bodies point into its bytes; it is let go on
    // return and does not hold up compaction.
    const HistoryListing l = listing();
    std::vector<HistoryEntry> out;
    out.reserve(l.bodies.size());
    for (const std::string_view body : l.bodies) {
        if (auto e = HistoryFile::parseBody(body)) out.push_back(std::move(*e));
    }
    return out;
}

}  // namespace citrelle
