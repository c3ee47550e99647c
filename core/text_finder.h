// Finds one fixed text over and over in a long text, such as a downloaded page.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace citrelle {

// Looks for the pattern's rarest byte with memchr (which scans many bytes at
// a time) and compares the whole pattern only where that byte is. The site's
// markup has a tab or "<" on every line, so the first byte would stop the
// scan at every line; a letter such as "q" or "v" of a tag name, or a "[",
// hardly ever occurs in the quotes' Russian text. An empty pattern matches nothing.
class TextFinder {
public:
    explicit TextFinder(std::string_view pattern) : pattern_(pattern), rare_(rarestByte(pattern)) {}
    TextFinder(const TextFinder&) = delete;
    TextFinder& operator=(const TextFinder&) = delete;

    // The first occurrence starting at or after `from`; npos when there is none.
    std::size_t find(std::string_view text, std::size_t from = 0) const {
        const std::size_t m = pattern_.size();
        if (m == 0 || from > text.size() || text.size() - from < m) return std::string_view::npos;
        const char* const begin = text.data();
        const char rare = pattern_[rare_];
        // The rare byte of a match that starts at the last possible place.
        const char* const last = begin + (text.size() - m) + rare_;
        for (const char* p = begin + from + rare_; p <= last; ++p) {
            p = static_cast<const char*>(std::memchr(p, rare, static_cast<std::size_t>(last - p) + 1));
            if (!p) break;
            const char* const start = p - rare_;
            // Most candidates differ at an end, without a call.
            if (start[m - 1] == pattern_[m - 1] && start[0] == pattern_[0] &&
                std::memcmp(start, pattern_.data(), m) == 0)
                return static_cast<std::size_t>(start - begin);
        }
        return std::string_view::npos;
    }

    // The text with every occurrence, left to right, replaced by `with`;
    // nothing when there is none, so the caller can keep the text it has.
    // Past the first occurrence the text is searched a window at a time and
    // each window copied while its bytes are still in the cache: a page of
    // megabytes is then read once, not once for the search and once more
    // for the copy.
    std::optional<std::string> replaceAll(std::string_view text, std::string_view with,
                                          std::size_t window = kReplaceWindow) const {
        std::size_t at = find(text);
        if (at == std::string_view::npos) return std::nullopt;
        const std::size_t m = pattern_.size();
        // A window holds at least one whole match, so every window moves on.
        window = std::max(window, 2 * m);
        std::string out;
        out.reserve(text.size());
        std::size_t from = 0;
        while (true) {
            if (at != std::string_view::npos) {
                out.append(text.substr(from, at - from));
                out += with;
                from = at + m;
            } else {
                // A match may still begin in the window's last m - 1 bytes.
                const std::size_t limit = std::min(text.size(), from + window);
                const std::size_t done = limit == text.size() ? limit : limit - (m - 1);
                out.append(text.substr(from, done - from));
                from = done;
            }
            if (from == text.size()) return out;
            at = find(text.substr(0, std::min(text.size(), from + window)), from);
        }
    }

    // How common a byte is in the site's pages, higher for more common:
    // white space, then the Cyrillic letters of the quotes (Windows-1251),
    // the markup's punctuation, the Latin lower-case letters in the order of
    // their frequency in English markup and words, digits, other punctuation,
    // upper-case Latin letters, and last everything else.
    static int commonness(unsigned char c) {
        constexpr std::string_view kLatinByFrequency = "etaoinsrhldcumfpgwybvkxjqz";
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return 1000;
        if (c >= 0xC0) return 900;
        if (std::string_view("<>/\"=").find(static_cast<char>(c)) != std::string_view::npos) return 800;
        if (const std::size_t i = kLatinByFrequency.find(static_cast<char>(c)); i != std::string_view::npos)
            return 700 - static_cast<int>(i);
        if (c >= '0' && c <= '9') return 500;
        if (c >= 'A' && c <= 'Z') return 300;
        if (c >= 0x21 && c <= 0x7E) return 400;
        return 100;
    }

private:
    // About a third of the first-level data cache.
    static constexpr std::size_t kReplaceWindow = 16 * 1024;

    // The position of the least common byte (the last of equally common ones).
    static std::size_t rarestByte(std::string_view pattern) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < pattern.size(); ++i) {
            if (commonness(static_cast<unsigned char>(pattern[i])) <=
                commonness(static_cast<unsigned char>(pattern[best])))
                best = i;
        }
        return best;
    }

    std::string pattern_;
    std::size_t rare_;
};

}  // namespace citrelle
