// Conversions between value kinds beyond the basic table of the engine tests.
#include <gtest/gtest.h>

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

TEST(ConversionEdges, TextToReal) {
    struct Case {
        const char* text;
        double real;
    };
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
    const Case cases[] = {
        {0.5, 0}, {1.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {1e12, 2147483647}, {-1e12, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.real);
        EXPECT_EQ(toInteger(TData::ofReal(c.real)), c.integer);
    }
}

TEST(ConversionEdges, IntegerToTextAndOtherKindsToNothing) {
    EXPECT_EQ(toText(TData::of(std::numeric_limits<std::int32_t>::min())), "-2147483648");
    EXPECT_EQ(toText(TData::of(0)), "0");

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
