// Reading offline: the last random quotes kept in a small file of the
// program's own, the pick among them, and the notice that tells the user the
// quotes on display come from the cache and from when.
//
// The file, Windows-1251 text:
//
//   Citrelle random quotes 1\r\n
//   #412461 1765807500 57\r\n        number (may be empty), saved at (seconds
//   <the 57 bytes of the text>\r\n   since 1970, UTC), length of the text
//   ...                              one entry per quote, oldest first
//
// The length tells where a text ends, so a text may hold any bytes, line
// breaks included. A file that breaks any of these rules, or its bounds, is
// damaged as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace citrelle {

struct CachedQuote {
    std::string number;        // decimal digits; empty for a quote without one
    std::string text;          // as shown, line breaks as CR LF
    std::int64_t savedAt = 0;  // seconds since 1970-01-01, UTC

    bool operator==(const CachedQuote&) const = default;
};

class RandomQuoteCache {
public:
    static constexpr std::size_t kMaxQuotes = 200;
    static constexpr std::size_t kMaxTextBytes = 8 * 1024;
    static constexpr std::size_t kMaxNumberDigits = 12;
    static constexpr std::string_view kHeader = "Citrelle random quotes 1\r\n";
    // "#", number, " ", time (at most 19 digits), " ", length (at most 5 digits), CR LF; the text, CR LF.
    static constexpr std::size_t kMaxEntryBytes = 1 + kMaxNumberDigits + 1 + 19 + 1 + 5 + 2 + kMaxTextBytes + 2;
    // What a file of kMaxQuotes quotes can reach: a larger file is damaged.
    static constexpr std::size_t kMaxFileBytes = kHeader.size() + kMaxQuotes * kMaxEntryBytes;

    // Adds the newest quote; an older copy of it (the same number, or for a
    // quote without one the same text) goes, and so does the oldest quote
    // past kMaxQuotes. False, and nothing kept, for a quote the cache does not
    // take: an empty or too long text, a number that is not digits.
    bool add(CachedQuote quote);

    bool empty() const { return quotes_.empty(); }
    // Oldest first.
    const std::vector<CachedQuote>& quotes() const { return quotes_; }

    // One of the quotes, chosen by `draw` (any random value); with more than
    // one cached, never the quote shown last: the one picked last, or the one
    // added last, which came live. The cache must not be empty.
    const CachedQuote& pick(std::uint32_t draw);

    std::string serialize() const;

    // The cache a file holds, or why the file is damaged.
    struct Parsed;
    static Parsed parse(std::string_view file);

private:
    std::vector<CachedQuote> quotes_;
    std::optional<std::size_t> lastShown_;
};

struct RandomQuoteCache::Parsed {
    std::optional<RandomQuoteCache> cache;
    std::string fault;
};

// A moment in the user's time zone.
struct LocalTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
};

// "15.12.2026 14:05"
std::string formatLocalTime(const LocalTime& at);
// "Цитаты из кэша от 15.12.2026 14:05"
std::string cacheNotice(const LocalTime& at);

}  // namespace citrelle
