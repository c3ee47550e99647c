// The random quotes kept for reading offline: their file, its bounds, the
// pick among them, the notice, and a quote's text for the clipboard.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "quotes/quote_cache.h"
#include "quotes/quote_copy.h"

namespace citrelle {
namespace {

using Cache = RandomQuoteCache;

// Builds a quote whose arrival time follows its number, so quote(3) is saved at 1765807503. An
// empty text is replaced by "quote 3", so tests that need an empty text or a missing number build
// the CachedQuote by hand.
CachedQuote quote(int number, std::string text = {}) {
    return {std::to_string(number), text.empty() ? "quote " + std::to_string(number) : text, 1765807500 + number};
}

// Lists the numbers in the cache's own order, oldest first, with an empty string for a quote
// without a number.
std::vector<std::string> numbers(const Cache& cache) {
    std::vector<std::string> out;
    for (const CachedQuote& q : cache.quotes()) out.push_back(q.number);
    return out;
}

TEST(QuoteCacheFile, WhatIsWrittenReadsBackTheSame) {
    Cache cache;
    // The text holds line breaks and a '#', which the file also uses between quotes, so reading
    // must go by the stored length and not by searching for a delimiter.
    ASSERT_TRUE(cache.add({"412461", "Первая строка\r\nвторая, с \"кавычками\" и #решёткой\r\n", 1765807500}));
    ASSERT_TRUE(cache.add({"", "Без номера", 0}));
    // The length 10 is passed because a plain literal would end at the nul. The time is the
    // largest signed 64-bit value.
    ASSERT_TRUE(cache.add({"7", std::string("nul\0inside", 10), 9223372036854775807}));
    const Cache::Parsed parsed = Cache::parse(cache.serialize());
    ASSERT_TRUE(parsed.cache) << parsed.fault;
    EXPECT_EQ(parsed.cache->quotes(), cache.quotes());
    // An empty cache still writes a file that parses, unlike a file of zero bytes, which is
    // refused.
    EXPECT_TRUE(Cache::parse(Cache().serialize()).cache->empty());
}

TEST(QuoteCacheFile, TheNewestQuotesStayWithinTheBounds) {
    Cache cache;
    // Each text is exactly at its limit and must be accepted. The 201st quote pushes out number 1,
    // leaving 2 to 201.
    for (int n = 1; n <= 201; ++n) ASSERT_TRUE(cache.add(quote(n, std::string(Cache::kMaxTextBytes, 'x'))));
    ASSERT_EQ(cache.quotes().size(), Cache::kMaxQuotes);
    EXPECT_EQ(cache.quotes().front().number, "2");
    EXPECT_EQ(cache.quotes().back().number, "201");

    // The largest file a full cache writes is within the file's bound, and reads back.
    for (int n = 1; n <= 200; ++n)
        ASSERT_TRUE(cache.add({std::string(Cache::kMaxNumberDigits - 3, '9') + std::to_string(100 + n),
                               std::string(Cache::kMaxTextBytes, 'x'), 9223372036854775807}));
    // The loop above gave 200 different numbers of full length, ending in 101 to 300, so they have
    // displaced all the shorter ones.
    const std::string largest = cache.serialize();
    EXPECT_LE(largest.size(), Cache::kMaxFileBytes);
    EXPECT_TRUE(Cache::parse(largest).cache);
}

TEST(QuoteCacheFile, AQuoteSeenAgainMovesToTheNewestEnd) {
    Cache cache;
    cache.add(quote(1));
    cache.add(quote(2));
    cache.add({"", "same text", 0});
    cache.add(quote(3));
    // A known number replaces the old entry, text included, and moves it to the end.
    cache.add(quote(1, "quote 1, edited"));
    // Without a number the text decides: this replaces the earlier "same text", while "other text"
    // becomes an entry of its own.
    cache.add({"", "same text", 5});
    cache.add({"", "other text", 6});
    EXPECT_EQ(numbers(cache), (std::vector<std::string>{"2", "3", "1", "", ""}));
    EXPECT_EQ(cache.quotes()[2].text, "quote 1, edited");
    EXPECT_EQ(cache.quotes()[3].savedAt, 5);
}

TEST(QuoteCacheFile, QuotesItDoesNotKeepAreRefused) {
    // In order: an empty text, a text one byte too long, two numbers that are not all digits, and
    // a number one digit too long.
    const CachedQuote refused[] = {
        {"1", "", 0},
        {"1", std::string(Cache::kMaxTextBytes + 1, 'x'), 0},
        {"----", "text", 0},
        {"12a", "text", 0},
        {std::string(Cache::kMaxNumberDigits + 1, '1'), "text", 0},
    };
    Cache cache;
    for (const CachedQuote& q : refused) {
        SCOPED_TRACE(q.number + " / " + std::to_string(q.text.size()));
        EXPECT_FALSE(cache.add(q));
    }
    EXPECT_TRUE(cache.empty());
}

TEST(QuoteCacheFile, ADamagedFileIsRefusedWhole) {
    const std::string header(Cache::kHeader);
    // A record is '#', number, time and text length in bytes, then the text, each part ended by
    // CRLF. Here the length 4 covers "five".
    const std::string good = "#5 100 4\r\nfive\r\n";
    std::string tooMany = header;
    // Counting from 0 to 200 makes 201 records, one over the limit.
    for (int n = 0; n <= 200; ++n) {
        tooMany += '#';
        tooMany += std::to_string(n);
        tooMany += " 1 1\r\nx\r\n";
    }
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"another header", "Citrelle random quotes 2\r\n" + good},
        {"no #", header + "5 100 4\r\nfive\r\n"},
        {"number not digits", header + "#5x 100 4\r\nfive\r\n"},
        {"number too long", header + "#1234567890123 100 4\r\nfive\r\n"},
        {"no time", header + "#5  4\r\nfive\r\n"},
        {"time not digits", header + "#5 1e3 4\r\nfive\r\n"},
        {"time past 64 bits", header + "#5 9223372036854775808 4\r\nfive\r\n"},
        {"no length", header + "#5 100\r\nfive\r\n"},
        {"length with a bare LF", header + "#5 100 4\nfive\r\n"},
        {"text longer than its length", header + "#5 100 3\r\nfive\r\n"},
        {"text cut short", header + "#5 100 40\r\nfive\r\n"},
        {"empty text", header + "#5 100 0\r\n\r\n"},
        {"text over the bound", header + "#5 100 8193\r\n" + std::string(8193, 'x') + "\r\n"},
        {"bytes after the last quote", header + good + "x"},
        {"more than 200 quotes", tooMany},
        {"larger than the bound", header + good + std::string(Cache::kMaxFileBytes, '\n')},
    };
    // Proves the base record parses, so each refusal below comes from the change made in its case.
    ASSERT_TRUE(Cache::parse(header + good).cache);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Cache::Parsed parsed = Cache::parse(c.file);
        EXPECT_FALSE(parsed.cache);
        EXPECT_FALSE(parsed.fault.empty());
    }
}

TEST(QuoteCachePick, NeverTheSameQuoteTwiceInARowWhenThereAreSeveral) {
    Cache one;
    one.add(quote(1));
    EXPECT_EQ(one.pick(0).number, "1");
    EXPECT_EQ(one.pick(0).number, "1");

    Cache cache;
    for (int n = 1; n <= 3; ++n) cache.add(quote(n));
    // The quote added last came live, so it was on display just before.
    for (std::uint32_t draw = 0; draw < 6; ++draw) EXPECT_NE(Cache(cache).pick(draw).number, "3") << draw;
    // A file read back knows of nothing shown.
    EXPECT_EQ(Cache::parse(cache.serialize()).cache->pick(2).number, "3");

    std::set<std::string> seen;
    // Each pick is remembered as the quote on display, so the next one depends on it as well as on
    // the draw.
    std::string last = cache.pick(0).number;
    // The same draw again and again still moves on.
    for (std::uint32_t draw : {0u, 0u, 0u, 1u, 1u, 7u, 4000000000u, 2u, 2u}) {
        const std::string now = cache.pick(draw).number;
        EXPECT_NE(now, last) << "draw " << draw;
        seen.insert(now);
        last = now;
    }
    // Switching between two quotes would pass the check above; this requires the third to turn up
    // too.
    EXPECT_EQ(seen.size(), 3u);
}

TEST(QuoteCacheNotice, TellsTheDayAndTimeInFull) {
    EXPECT_EQ(cacheNotice({2026, 12, 15, 14, 5}), "Цитаты из кэша от 15.12.2026 14:05");
    // Single-digit days and months are padded, and midnight is written 00:00.
    EXPECT_EQ(cacheNotice({2027, 1, 2, 0, 0}), "Цитаты из кэша от 02.01.2027 00:00");
}

TEST(CopiedQuote, TextThenTheNumberLineWhenThereIsANumber) {
    const std::string site = "http://127.0.0.1:8314";
    struct Case {
        const char* text;
        const char* number;
        const char* copied;
    };
    // A line break ending the text is dropped, so the number line follows after just one. A number
    // that is empty or not all digits adds no line.
    const Case cases[] = {
        {"Цитата", "412461", "Цитата\r\n#412461 http://127.0.0.1:8314/quote/412461"},
        {"Две\r\nстроки\r\n", "7", "Две\r\nстроки\r\n#7 http://127.0.0.1:8314/quote/7"},
        {"Без номера\r\n", "----", "Без номера"},
        {"Без номера", "", "Без номера"},
        {"Не номер", "12a", "Не номер"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(copiedQuote(c.text, c.number, site), c.copied);
    }
}

}  // namespace
}  // namespace citrelle
