/*
 * Converts text between single-byte Windows-1251, UTF-16 and UTF-8, and adds caseless search,
 * numeric character reference decoding and HTML escaping for 1251 text. One table of the upper 128
 * bytes drives it: indexing it turns a byte into a code unit, and searching it turns a character
 * back into a byte. A character without a byte becomes '?' in the conversions to 1251, while the
 * reference decoder leaves such a reference as written. UTF-8 output goes through the UTF-16
 * conversion first, and case folding uses a second table computed from the first.
 */
#include "core/codepage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace citrelle {

namespace {

// UTF-16 units of the bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// ASCII maps to itself; any other character is searched for, and its index plus 0x80 is the byte.
// U+0416 sits at index 70, so it gives 0xC6. U+FFFD is refused although the table holds it for
// 0x98, because there it marks a byte without a character.
std::optional<char> cp1251Byte(char32_t c) {
    if (c < 0x80) return static_cast<char>(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == c && c != 0xFFFD) return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

char toByte(char32_t c) {
    return cp1251Byte(c).value_or('?');
}

// Gives -1 for a character that is no digit in `base`, which ends the digit loop of
// characterReference.
int digitValue(char c, int base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The reference "&#...;" at `at` of `text`: its character and its length, or
// nothing when there is none there or 1251 lacks the character.
std::optional<std::pair<char, std::size_t>> characterReference(std::string_view text, std::size_t at) {
    std::size_t i = at + 2;  // behind "&#"
    int base = 10;
    if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    }
    const std::size_t digits = i;
    char32_t code = 0;
    for (; i < text.size() && digitValue(text[i], base) >= 0; ++i) {
        code = code * base + digitValue(text[i], base);
        // Checked after each digit so that `code` cannot wrap: sixteen times 0x10FFFF plus 15
        // still fits 32 bits.
        if (code > 0x10FFFF) return std::nullopt;
    }
    // Refuses a reference without digits ("&#;"), one cut off by the end of the text or by another
    // character, and the code 0.
    if (i == digits || i >= text.size() || text[i] != ';' || code == 0) return std::nullopt;
    const std::optional<char> byte = cp1251Byte(code);
    if (!byte) return std::nullopt;
    // The length runs from '&' through ';': for "&#x2014;" at 0, `i` stops at 7, giving byte 0x97
    // and length 8.
    return std::pair{*byte, i + 1 - at};
}

}  // namespace

std::u16string cp1251ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    // The loop variable is unsigned because a plain char may be signed, and bytes from 0x80 up
    // would then be negative instead of giving an index from 0 to 127.
    for (unsigned char b : text) out.push_back(b < 0x80 ? char16_t(b) : kHigh[b - 0x80]);
    return out;
}

std::string utf16ToCp1251(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) ++i;  // a surrogate pair is never 1251
        out.push_back(c >= 0xD800 && c < 0xE000 ? '?' : toByte(c));
    }
    return out;
}

char foldCase1251(char c) {
    // Filled on the first call; C++ runs the initialiser of a local static once even when several
    // threads arrive together, and afterwards the table is only read.
    static const std::array<char, 256> folded = [] {
        std::array<char, 256> table{};
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            char32_t u = b < 0x80 ? static_cast<char32_t>(b) : kHigh[static_cast<std::size_t>(b - 0x80)];
            if ((u >= U'A' && u <= U'Z') || (u >= 0x0410 && u <= 0x042F)) u += 0x20;
            else if (u >= 0x0400 && u <= 0x040F) u += 0x50;
            else if (u == 0x0490) u = 0x0491;
            // Must follow the capital step so that Ё takes both: byte 0xA8 is U+0401, becomes
            // U+0451, then U+0435, and is stored as 0xE5.
            if (u == 0x0451) u = 0x0435;  // ё as е
            // 0x98 has no way back from U+FFFD, so it keeps its own value.
            table[static_cast<std::size_t>(b)] = cp1251Byte(u).value_or(byte);
        }
        return table;
    }();
    return folded[static_cast<unsigned char>(c)];
}

bool containsFolded(std::string_view text, std::string_view part) {
    const auto same = [](char a, char b) { return foldCase1251(a) == foldCase1251(b); };
    return std::search(text.begin(), text.end(), part.begin(), part.end(), same) != text.end();
}

// Decodes in one pass and never rescans its output: "&#38;#39;" gives "&#39;", because the search
// resumes behind the first reference.
std::string decodeCharacterReferences(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    std::size_t at = text.find("&#");
    while (at != std::string_view::npos) {
        if (const auto reference = characterReference(text, at)) {
            out.append(text, from, at - from);
            out += reference->first;
            from = at + reference->second;
            at = text.find("&#", from);
        } else {
            // `from` stays put, so the undecoded "&#" is copied with the next run of plain text.
            at = text.find("&#", at + 1);
        }
    }
    out.append(text, from, std::string_view::npos);
    return out;
}

std::string utf8ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char b = utf8[i];
        char32_t c;
        int extra;
        // The lead byte gives the top bits and the number of bytes to follow. D0 96 starts as
        // 0x10, and the low six bits of 0x96 make it 0x0416, byte 0xC6. A byte that cannot lead,
        // such as a stray 0x80, gives one '?'.
        if (b < 0x80) { c = b; extra = 0; }
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; extra = 1; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; extra = 2; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; extra = 3; }
        else { out.push_back('?'); ++i; continue; }
        ++i;
        for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) c = (c << 6) | (utf8[i] & 0x3F);
        out.push_back(toByte(c));
    }
    return out;
}

std::string cp1251ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char16_t c : cp1251ToUtf16(text)) {
        // The table holds no surrogates, so three bytes are the longest form needed: U+0416
        // becomes D0 96, U+2014 becomes E2 80 94.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Existing entities are escaped again: "&lt;" becomes "&amp;lt;". decodeCharacterReferences does
// not undo this, as it reads numeric references only.
std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

}  // namespace citrelle
