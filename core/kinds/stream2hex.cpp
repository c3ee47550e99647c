/*
 * Converts a text to hex digits or back, as Mode says, and sends the result on in the incoming
 * item.
 */
#include "core/kinds/stream2hex.h"

namespace citrelle {

namespace {

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    // Lies outside 0..15, so callers can test for a negative value.
    return -1;
}

}  // namespace

std::string THIStream2Hex::toHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Cyrillic letters are the high half of the code page: take the byte unsigned.
        const auto b = static_cast<unsigned char>(c);
        // The high half goes first: byte 0x4A gives "4", then "A".
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
}

std::string THIStream2Hex::fromHex(std::string_view digits) {
    std::string out;
    out.reserve(digits.size() / 2);
    // Takes whole pairs only, so the last digit of an odd count is dropped: "4A5" gives the one
    // byte 0x4A.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        const int high = digitValue(digits[i]);
        const int low = digitValue(digits[i + 1]);
        // Keeps the bytes decoded so far: "41zz42" gives just "A".
        if (high < 0 || low < 0) break;
        out += static_cast<char>(high << 4 | low);
    }
    return out;
}

void THIStream2Hex::work(std::uint16_t port, TData& d) {
    if (port != 0) return;
    const std::string t = readText(d, text);
    switch (Mode) {
    case ConvertMode::TextToHex: d = TData::of(toHex(t)); break;
    case ConvertMode::HexToText: d = TData::of(fromHex(t)); break;
    default: return;
    }
    forward(result, d);
}

}  // namespace citrelle
