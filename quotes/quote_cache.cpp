/*
 * Holds a bounded list of quotes, chooses one by a caller's random draw, and converts the list to
 * file text and back. Adding and parsing apply the same acceptance check, so both keep to one set
 * of limits. The index of the quote shown last is set by adding and picking but not written to the
 * file, so the first pick after a parse can land on any entry.
 */
#include "quotes/quote_cache.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace citrelle {

namespace {

bool allDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An empty number passes, since a check over no characters holds; an empty text does not.
bool takenByTheCache(const CachedQuote& q) {
    return !q.text.empty() && q.text.size() <= RandomQuoteCache::kMaxTextBytes &&
           q.number.size() <= RandomQuoteCache::kMaxNumberDigits && allDigits(q.number);
}

// Reads the decimal number at the front of `s` up to `end`; nothing for no
// digits, more than `maxDigits` of them, or a value past the int64 range.
std::optional<std::int64_t> takeNumber(std::string_view& s, char end, std::size_t maxDigits) {
    // A refused number leaves `s` untouched; only success removes the digits and `end`.
    const std::size_t stop = s.find(end);
    if (stop == std::string_view::npos || stop == 0 || stop > maxDigits || !allDigits(s.substr(0, stop)))
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : s.substr(0, stop)) {
        // Tested before multiplying, so `value` never overflows: at 922337203685477580 a next
        // digit 7 gives exactly the largest int64, while 8 lowers the bound to 922337203685477579
        // and is refused.
        if (value > (std::numeric_limits<std::int64_t>::max() - (c - '0')) / 10) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    s.remove_prefix(stop + 1);
    return value;
}

}  // namespace

bool RandomQuoteCache::add(CachedQuote quote) {
    if (!takenByTheCache(quote)) return false;
    // Removing before the push keeps the new entry from matching itself, and `quote` is still
    // intact to compare with.
    std::erase_if(quotes_, [&quote](const CachedQuote& q) {
        return quote.number.empty() ? q.number.empty() && q.text == quote.text : q.number == quote.number;
    });
    quotes_.push_back(std::move(quote));
    if (quotes_.size() > kMaxQuotes) quotes_.erase(quotes_.begin(), quotes_.end() - kMaxQuotes);
    // The erasures may have shifted positions, so the index is taken from the final size.
    lastShown_ = quotes_.size() - 1;
    return true;
}

const CachedQuote& RandomQuoteCache::pick(std::uint32_t draw) {
    const std::size_t n = quotes_.size();
    std::size_t i = 0;
    if (lastShown_ && n > 1) {
        // One of the others: skip over the last one.
        i = draw % (n - 1);
        // With 4 quotes and index 1 shown last, the draw modulo 3 gives 0, 1 or 2, which become 0,
        // 2 and 3.
        if (i >= *lastShown_) ++i;
    } else {
        // A single quote comes here too, as n - 1 would make the divisor zero.
        i = draw % n;
    }
    lastShown_ = i;
    return quotes_[i];
}

std::string RandomQuoteCache::serialize() const {
    std::string file(kHeader);
    for (const CachedQuote& q : quotes_) {
        file += '#' + q.number + ' ' + std::to_string(q.savedAt) + ' ' + std::to_string(q.text.size()) + "\r\n";
        file += q.text;
        file += "\r\n";
    }
    return file;
}

RandomQuoteCache::Parsed RandomQuoteCache::parse(std::string_view file) {
    const auto damaged = [](std::string why) { return Parsed{std::nullopt, std::move(why)}; };
    if (file.size() > kMaxFileBytes) return damaged("larger than " + std::to_string(kMaxFileBytes) + " bytes");
    if (!file.starts_with(kHeader)) return damaged("not a file of random quotes");
    file.remove_prefix(kHeader.size());

    RandomQuoteCache cache;
    while (!file.empty()) {
        const std::string entry = "quote " + std::to_string(cache.quotes_.size() + 1) + ": ";
        if (cache.quotes_.size() == kMaxQuotes) return damaged("more than " + std::to_string(kMaxQuotes) + " quotes");
        CachedQuote q;
        if (file.front() != '#') return damaged(entry + "no \"#\" at its start");
        file.remove_prefix(1);
        const std::size_t space = file.find(' ');
        if (space == std::string_view::npos || space > kMaxNumberDigits) return damaged(entry + "no number");
        q.number = file.substr(0, space);
        file.remove_prefix(space + 1);
        const std::optional<std::int64_t> savedAt = takeNumber(file, ' ', 19);
        if (!savedAt) return damaged(entry + "no time");
        q.savedAt = *savedAt;
        // takeNumber consumes the CR, which leaves the LF to be checked and removed here.
        const std::optional<std::int64_t> length = takeNumber(file, '\r', 5);
        if (!length || !file.starts_with('\n')) return damaged(entry + "no length");
        file.remove_prefix(1);
        const auto size = static_cast<std::size_t>(*length);
        // Five digits cap the length at 99999, so size + 2 cannot wrap, and the size test keeps
        // substr inside the file.
        if (file.size() < size + 2 || file.substr(size, 2) != "\r\n") return damaged(entry + "cut short");
        q.text = file.substr(0, size);
        file.remove_prefix(size + 2);
        // A length such as 9000 parses but exceeds the 8192 bytes a text may have, and is refused
        // here.
        if (!takenByTheCache(q)) return damaged(entry + "not a quote the cache keeps");
        cache.quotes_.push_back(std::move(q));
    }
    return {std::move(cache), {}};
}

std::string formatLocalTime(const LocalTime& at) {
    char when[32];
    std::snprintf(when, sizeof when, "%02d.%02d.%04d %02d:%02d", at.day, at.month, at.year, at.hour, at.minute);
    return when;
}

std::string cacheNotice(const LocalTime& at) {
    return "Цитаты из кэша от " + formatLocalTime(at);
}

}  // namespace citrelle
