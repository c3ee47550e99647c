// Conversions between value kinds beyond the basic table of the engine tests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/data.h"
#include "core/streams.h"

namespace citrelle {
namespace {

TEST(ConversionEdges, TextToInteger) {
    struct Case {
        const char* text;
        std::int32_t integer;
    };
    // An optional single sign and the digits after it are read up to the first other character, so
    // "--1" gives 0 and "1.9" is cut to 1, not rounded. Values out of range stop at the nearest
    // 32-bit limit and do not wrap.
    const Case cases[] = {
        {"", 0},           {"-", 0},        {"+", 0},         {"abc", 0},
        {"-12x", -12},     {"007", 7},      {"--1", 0},       {"1.9", 1},
        {"2147483647", 2147483647},         {"99999999999", std::numeric_limits<std::int32_t>::max()},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"-99999999999", std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toInteger(TData::of(c.text)), c.integer);
    }
}

// Counts past the 32-bit range (a traffic total in bytes) keep every digit.
TEST(ConversionEdges, TextToInteger64) {
    struct Case {
        const char* text;
        std::int64_t integer;
    };
    // The first value is 2^32 + 1024, which would come out as 1024 if it were cut to 32 bits.
    // Twenty-digit texts exceed even 64 bits and stop at the limit of their sign.
    const Case cases[] = {
        {"4294968320", 4294968320},   {"-5", -5},   {"abc", 0},   {"12abc", 12},   {"", 0},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"99999999999999999999", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"-99999999999999999999", std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseLeadingInteger64(c.text), c.integer);
    }
}

TEST(ConversionEdges, WholeRealsAsPlainDecimalText) {
    struct Case {
        double real;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0"},
        {4294968320.0, "4294968320"},
        {9007199254740992.0, "9007199254740992"},  // 2^53: "%g" would write 9.00719925474099e+15
        {-1024.0, "-1024"},
        {2.5, "2.5"},
        {9223372036854775808.0, "9223372036854775808"},  // 2^63: the saturated stored count
        {1e19, "10000000000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decimalText(c.real), c.text);
        // What is written reads back as the same count, or as the largest one past 2^63.
        if (std::floor(c.real) == c.real) {
            // Converting a double of 2^63 or more to a 64-bit integer is undefined in C++, so the
            // cast is made below 9e18 and larger rows expect the limit. The 2.5 row skips this
            // check because its fraction would not survive.
            const std::int64_t expected = std::fabs(c.real) < 9e18 ? static_cast<std::int64_t>(c.real)
                                                                  : std::numeric_limits<std::int64_t>::max();
            EXPECT_EQ(parseLeadingInteger64(decimalText(c.real)), expected);
        }
    }
}

TEST(ConversionEdges, TextToReal) {
    struct Case {
        const char* text;
        double real;
    };
    // An exponent without digits is ignored, so "1e" is 1. Letters between digits do not end the
    // number: "a1b2" gives 12.
    const Case cases[] = {
        {"", 0.0},        {"-1.5", -1.5},   {".5", 0.5},      {"1e-2", 0.01},
        {"2E3", 2000.0},  {"1e", 1.0},      {"a1b2", 12.0},   {"3.25kb", 3.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(toReal(TData::of(c.text)), c.real);
    }
}

TEST(ConversionEdges, RealToIntegerRoundsTiesToEven) {
    struct Case {
        double real;
        std::int32_t integer;
    };
    // Ties go to the even neighbour, so 0.5 gives 0 and 1.5 gives 2, while 2.5001 is past the tie
    // and gives 3. Reals beyond the 32-bit range stop at its limits.
    const Case cases[] = {
        {0.5, 0}, {1.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {1e12, 2147483647}, {-1e12, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.real);
        EXPECT_EQ(toInteger(TData::ofReal(c.real)), c.integer);
    }
}

TEST(ConversionEdges, IntegerToTextAndOtherKindsToNothing) {
    // The smallest integer has no positive 32-bit counterpart, so its digits cannot be had by
    // simply negating it in that type.
    EXPECT_EQ(toText(TData::of(std::numeric_limits<std::int32_t>::min())), "-2147483648");
    EXPECT_EQ(toText(TData::of(0)), "0");

    // The stream holds digits and the font has a name, so the empty results below come from the
    // kind of the value and not from missing content.
    MemoryStream stream("12");
    FontInfo font;
    font.name = "Arial";
    for (const TData& other : {TData::ofStream(&stream), TData::ofFont(font), TData::breakItem()}) {
        SCOPED_TRACE(static_cast<int>(other.type));
        EXPECT_EQ(toText(other), "");
        EXPECT_EQ(toInteger(other), 0);
        EXPECT_EQ(toReal(other), 0.0);
    }
}

}  // namespace
}  // namespace citrelle
