/*
 * Builds, copies and chains the values that travel between elements, and converts them between
 * integer, text and real. The type tag decides which field counts, so the conversions switch on it
 * and ignore whatever the other fields hold. Further values hang off `next`, each node owned by
 * the one before; the conversions look at the front value alone. Text is parsed leniently and
 * out-of-range integers saturate, so a conversion gives a result for every kind of item instead of
 * reporting an error.
 */
#include "core/data.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace citrelle {

// Copies the whole chain, since the copy constructor calls this again for the next link.
std::unique_ptr<TData> TData::copyChain(const TData& first) {
    return std::make_unique<TData>(first);
}

// Text and font are assigned even when `value` has none, which removes the old ones. The chain is
// left alone.
void TData::setFrontWithTextOrFont(const TData& value) {
    setScalars(value);
    text = value.text;
    font = value.font;
}

// Each step takes a node's `next` before the node is freed, so the node's own destructor finds no
// chain to drop.
void TData::dropChain() noexcept {
    // Unlink the chain iteratively so a long multi-value item cannot exhaust the stack.
    std::unique_ptr<TData> rest = std::move(next);
    while (rest) rest = std::move(rest->next);
}

TData TData::breakItem() {
    TData d;
    d.type = DataType::Break;
    return d;
}

TData TData::of(std::int32_t value) {
    TData d;
    d.type = DataType::Integer;
    d.integer = value;
    return d;
}

TData TData::of(std::string value) {
    TData d;
    d.type = DataType::String;
    d.text = std::move(value);
    return d;
}

TData TData::of(SharedText value) {
    TData d;
    d.type = DataType::String;
    d.text = std::move(value);
    return d;
}

TData TData::ofReal(double value) {
    TData d;
    d.type = DataType::Real;
    d.real = value;
    return d;
}

// The item keeps only the pointer, so the stream must outlive the item and its copies.
TData TData::ofStream(ByteStream* s) {
    TData d;
    d.type = DataType::Stream;
    d.stream = s;
    return d;
}

TData TData::ofArray(const ArraySource* a) {
    TData d;
    d.type = DataType::Array;
    d.array = a;
    return d;
}

TData TData::ofFont(FontInfo f) {
    TData d;
    d.type = DataType::Font;
    d.font = std::make_shared<const FontInfo>(std::move(f));
    return d;
}

void TData::dropTextFontAndChain() {
    text.clear();
    font.reset();
    next.reset();
}

// Changes the tag and its own field only; an earlier text or font and the chain stay, as they do
// in the other setters here.
void TData::setInteger(std::int32_t value) {
    type = DataType::Integer;
    integer = value;
}

void TData::setText(std::string value) {
    type = DataType::String;
    text = std::move(value);
}

void TData::setText(SharedText value) {
    type = DataType::String;
    text = std::move(value);
}

void TData::setReal(double value) {
    type = DataType::Real;
    real = value;
}

// `value` is a separate object, so an item can be appended to itself, and a chain it carries comes
// along behind it.
void TData::append(TData value) {
    TData* last = this;
    while (last->next) last = last->next.get();
    last->next = std::make_unique<TData>(std::move(value));
}

// Needs a next value, which consumeFront checks. `rest` keeps the node alive while its fields and
// the remaining chain move here, then frees it.
void TData::takeNext() {
    std::unique_ptr<TData> rest = std::move(next);
    *this = std::move(*rest);
}

TData TData::front() const {
    TData d;
    d.setFront(*this);
    return d;
}

std::int64_t parseLeadingInteger64(std::string_view s) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    bool saturated = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && !saturated; ++i) {
        const int digit = s[i] - '0';
        // Tests before multiplying, as signed overflow is undefined. With 922337203685477580 read
        // so far, a 7 still fits and an 8 saturates.
        saturated = value > (kMax - digit) / 10;
        value = saturated ? kMax : value * 10 + digit;
    }
    if (!negative) return value;
    // The minimum has no positive counterpart, so "-9223372036854775808" saturates on its last
    // digit and still comes out exact.
    return saturated ? std::numeric_limits<std::int64_t>::min() : -value;
}

std::int32_t parseLeadingInteger(std::string_view s) {
    const std::int64_t value = parseLeadingInteger64(s);
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Reads "-1.5e2" as 1, then adds 5 * 0.1, multiplies by 100 and negates to -150. A minus counts
// only while the value is zero and no dot was seen; a second dot ends the number, so "1.2.3" gives
// 1.2.
double parseReal(std::string_view s) {
    bool negative = false;
    bool seenDot = false;
    double value = 0.0;
    double scale = 0.1;
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            if (seenDot) {
                value += (c - '0') * scale;
                scale /= 10.0;
            } else {
                value = value * 10.0 + (c - '0');
            }
        } else if (c == '-' && value == 0.0 && !seenDot) {
            negative = true;
        } else if (c == '.') {
            if (seenDot) break;
            seenDot = true;
        } else if (c == 'e' || c == 'E') {
            // An exponent without digits parses as 0 and leaves the value unchanged.
            std::int32_t power = parseLeadingInteger(s.substr(i + 1));
            value *= std::pow(10.0, power);
            break;
        }
        // Any other character is skipped ("1 234" reads as 1234).
    }
    return negative ? -value : value;
}

// 2.5 gives 2 and 3.5 gives 4. NaN and the limits are handled before the cast, because converting
// a double outside the int32 range is undefined.
std::int32_t roundHalfEven(double v) {
    if (std::isnan(v)) return 0;
    double r = std::nearbyint(v);  // default rounding mode: to nearest, ties to even
    if (r >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (r <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

std::string realToText(double v) {
    char buffer[64];
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as "0.3".
    std::snprintf(buffer, sizeof buffer, "%.15g", v);
    return buffer;
}

std::string decimalText(double v) {
    // Whole numbers print as plain digits, never in exponent form: a count written
    // as "9.2e+18" would read back as 9. Past 2^53 the real itself is no longer exact.
    if (std::nearbyint(v) == v && std::fabs(v) < 9223372036854775808.0)
        return std::to_string(static_cast<std::int64_t>(v));
    // Whole numbers too large for the 64-bit cast; a double has at most 309 digits before the
    // point, which the buffer holds. Infinity equals its own rounding, hence the isfinite test.
    if (std::isfinite(v) && std::nearbyint(v) == v) {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.0f", v);
        return buffer;
    }
    return realToText(v);
}

std::string toText(const TData& d) {
    switch (d.type) {
    case DataType::Integer: return std::to_string(d.integer);
    case DataType::String: return d.text;
    case DataType::Real: return realToText(d.real);
    // NULL, Break and the reference kinds such as streams and arrays read as empty text.
    default: return {};
    }
}

std::int32_t toInteger(const TData& d) {
    switch (d.type) {
    case DataType::Integer: return d.integer;
    case DataType::String: return parseLeadingInteger(d.text);
    case DataType::Real: return roundHalfEven(d.real);
    default: return 0;
    }
}

double toReal(const TData& d) {
    switch (d.type) {
    case DataType::Integer: return d.integer;
    case DataType::String: return parseReal(d.text);
    case DataType::Real: return d.real;
    default: return 0.0;
    }
}

// NULL, the text "0" and the real 0.0 all count as true.
bool isTrue(const TData& d) {
    return !(d.type == DataType::Integer && d.integer == 0);
}

}  // namespace citrelle
