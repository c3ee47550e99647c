// The favourites file's lines: how a file's bytes are read and written back,
// which lines are listed, the add checks and the sort order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/kinds/str_list.h"
#include "core/kinds/stream2hex.h"
#include "favourites/favourite_lines.h"

namespace citrelle {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

// Copies each number into a string of its own, so the result stays good after the lines change.
// Lines that are not entries leave no gap in it.
std::vector<std::string> numbers(const FavouriteLines& f) {
    std::vector<std::string> out;
    for (const auto& e : f.entries()) out.emplace_back(f.number(e));
    return out;
}

TEST(FavouritesFile, RoundTripOfAnEntryLine) {
    const std::string entry = "42>" + THIStream2Hex::toHex("abc\r\n");
    // Two capital hex digits a byte, so the line break of the text becomes 0D0A and cannot split
    // the entry's line.
    EXPECT_EQ(entry, "42>6162630D0A");
    FavouriteLines f;
    f.append(entry);
    EXPECT_EQ(f.bytes(), "42>6162630D0A\r\n");

    // A second object, so that what is checked comes from the bytes alone.
    FavouriteLines read;
    read.replace(f.bytes());
    ASSERT_EQ(read.entries().size(), 1u);
    EXPECT_EQ(read.number(read.entries()[0]), "42");
    EXPECT_EQ(THIStream2Hex::fromHex(read.hexText(read.entries()[0])), "abc\r\n");
}

TEST(FavouritesFile, ReadingKeepsEveryLineTheFileHolds) {
    // The literal is cut after the zero because "\042" would be read as one octal escape; the s
    // suffix keeps the bytes past the zero.
    const std::string nul = "1>41\0" "42\r\n2>43"s;
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
        Lines listed;
    };
    // CR LF counts as one break, and a break at the end starts no further line, while an empty
    // line between others is kept as "". The last column holds just the numbers of lines with a
    // '>'.
    const Case cases[] = {
        {"CR LF", "1>41\r\n2>42\r\n", {"1>41", "2>42"}, {"1", "2"}},
        {"LF only, as a Unix editor saves", "1>41\n2>42\n", {"1>41", "2>42"}, {"1", "2"}},
        {"lone CR, no final break", "1>41\r2>42", {"1>41", "2>42"}, {"1", "2"}},
        {"a zero byte stays inside its line", nul, {"1>41\0" "42"s, "2>43"}, {"1", "2"}},
        {"empty text part", "7>\r\n", {"7>"}, {"7"}},
        {"hand-edited lines without '>' are kept, not listed", "note\r\n\r\n3>41\r\n", {"note", "", "3>41"}, {"3"}},
        {"empty file", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FavouriteLines f;
        f.replace(c.bytes);
        EXPECT_EQ(f.lines(), c.lines);
        EXPECT_EQ(numbers(f), c.listed);
    }
}

TEST(FavouritesFile, SavingWritesBackWhatItDoesNotUnderstand) {
    FavouriteLines f;
    f.replace("note\n5>4\0" "1\r\n"s);
    // Lines are written with CR LF whatever break they were read with; the note and the zero byte
    // come back as they were.
    EXPECT_EQ(f.bytes(), "note\r\n5>4\0" "1\r\n"s);
}

TEST(FavouritesFile, EntriesKnowTheirStoreLine) {
    FavouriteLines f({"first note", "10>41", "second note", "20>42"});
    const auto entries = f.entries();
    ASSERT_EQ(entries.size(), 2u);
    // The line index counts from zero over all lines, notes included, so the first entry is at 1
    // and the second at 3.
    EXPECT_EQ(entries[0].line, 1u);
    EXPECT_EQ(entries[1].line, 3u);
    EXPECT_EQ(f.hexText(entries[1]), "42");
}

// Entries read their text from the lines: one listed before the lines shrank
// or changed under it reads as empty rather than past the end.
TEST(FavouritesFile, AnEntryWhoseLineWentReadsAsEmpty) {
    FavouriteLines f({"10>41", "20>42", "30>43"});
    const auto entries = f.entries();
    f.replace("a note\r\n20>42\r\n");
    EXPECT_EQ(f.number(entries[0]), "");  // its line is the note now
    EXPECT_EQ(f.hexText(entries[0]), "");
    EXPECT_EQ(f.number(entries[2]), "");  // its line is gone
    EXPECT_EQ(f.hexText(entries[2]), "");
    f.clear();
    EXPECT_EQ(f.number(entries[1]), "");
}

// The list box splits its text as a string list does, which ends at a zero byte.
TEST(FavouritesFile, ListTextKeepsTheEntriesAfterAZeroByteInANumber) {
    const FavouriteLines f({"1>41", "2\0" "3>42"s, "4>43"});
    // The zero byte is listed as a space. Left in, it would end the split there and lose "4".
    EXPECT_EQ(THIStrList::splitLines(f.listText(f.entries())), (Lines{"1", "2 3", "4"}));
}

TEST(FavouritesFile, BadHexDecodesUpToTheFirstBadPair) {
    FavouriteLines f({"1>4142ZZ43", "2>414"});
    const auto entries = f.entries();
    // 41 and 42 decode, ZZ stops the decoding and 43 is not reached; in the second entry the odd
    // last digit is dropped.
    EXPECT_EQ(THIStream2Hex::fromHex(f.hexText(entries[0])), "AB");
    EXPECT_EQ(THIStream2Hex::fromHex(f.hexText(entries[1])), "A");
}

TEST(FavouritesAdd, ChecksTheEntryLine) {
    const FavouriteLines f({"42>41", "hand>edited", "no separator 7", "----> 41"});
    struct Case {
        std::string entry;
        AddCheck expected;
        int duplicates;
    };
    // Numbers alone decide a duplicate: "---->41" clashes with "----> 41" though the texts differ.
    // "---->" is reported as empty with a count of 0 although that number is taken, while a
    // numbered entry may have no text, as in "43>".
    const Case cases[] = {
        {"43>41", AddCheck::Accepted, 0},
        {"43>", AddCheck::Accepted, 0},
        {"---->", AddCheck::Empty, 0},
        {"42>4242", AddCheck::Duplicate, 1},
        {"---->41", AddCheck::Duplicate, 1},
        // Site numbers only: digits or "----".
        {"4a2>41", AddCheck::BadNumber, 0},
        {">41", AddCheck::BadNumber, 0},
        {"-1>41", AddCheck::BadNumber, 0},
        {"42", AddCheck::BadNumber, 0},
        {"4\0" "2>41"s, AddCheck::BadNumber, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Starts at a value no case expects, so a check that leaves the count unset fails.
        int duplicates = -1;
        EXPECT_EQ(f.check(c.entry, duplicates), c.expected);
        EXPECT_EQ(duplicates, c.duplicates);
    }
}

TEST(FavouritesAdd, EveryHandEditedLineWithTheNumberCounts) {
    const FavouriteLines f({"42>41", "42>4141", "420>41"});
    int duplicates = 0;
    // The whole number must match: "420" begins with 42 but does not count.
    EXPECT_EQ(f.check("42>43", duplicates), AddCheck::Duplicate);
    EXPECT_EQ(duplicates, 2);
}

TEST(FavouritesSort, FollowsTheNumberTextNotItsValue) {
    FavouriteLines f({"9>41", "100>41", "20>41", "200>41", "---->41"});
    f.sort();
    // "200" comes before "20" because the '>' after the number takes part: at the third character
    // '0' (0x30) sorts below '>' (0x3E). '-' (0x2D) sorts below the digits.
    EXPECT_EQ(numbers(f), (Lines{"----", "100", "200", "20", "9"}));
}

TEST(FavouritesDelete, RemovesTheStoreLineOnly) {
    FavouriteLines f({"note", "1>41", "2>42"});
    EXPECT_TRUE(f.removeLine(f.entries()[1].line));
    EXPECT_EQ(f.lines(), (Lines{"note", "1>41"}));
    EXPECT_FALSE(f.removeLine(5));
    EXPECT_EQ(f.lines().size(), 2u);
}

TEST(FavouritesSearch, FoldsCapitalsOfWindows1251ToSmallLetters) {
    struct Case {
        const char* capital;
        const char* small;
    };
    const Case cases[] = {
        {"A", "a"}, {"Z", "z"}, {"А", "а"}, {"П", "п"}, {"Я", "я"}, {"Ё", "е"}, {"ё", "е"},
        {"Ђ", "ђ"}, {"Ѓ", "ѓ"}, {"Љ", "љ"}, {"Џ", "џ"}, {"Ў", "ў"}, {"Ј", "ј"}, {"Ґ", "ґ"},
        {"Є", "є"}, {"Ї", "ї"}, {"І", "і"}, {"Ѕ", "ѕ"},
        // Not letters, or small already: unchanged.
        {"1", "1"}, {">", ">"}, {"№", "№"}, {"«", "«"}, {"я", "я"}, {"z", "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capital);
        const std::string capital = c.capital, small = c.small;
        // A letter of two bytes, as in UTF-8, would have only its first byte folded below; this
        // stops the test when the literals are not in a one-byte code page.
        ASSERT_EQ(capital.size(), 1u);
        EXPECT_EQ(foldCase1251(capital[0]), small[0]);
    }
    // Every byte folds to one that folds to itself, and the unassigned 0x98 stays.
    for (int b = 0; b < 256; ++b) {
        const char folded = foldCase1251(static_cast<char>(b));
        EXPECT_EQ(foldCase1251(folded), folded) << b;
    }
    EXPECT_EQ(foldCase1251('\x98'), '\x98');
}

// Entry lines as the program stores them, the texts in hex.
FavouriteLines favourites(const std::vector<std::pair<std::string, std::string>>& entries) {
    FavouriteLines f;
    for (const auto& [number, text] : entries) f.append(number + ">" + THIStream2Hex::toHex(text));
    return f;
}

TEST(FavouritesSearch, KeepsTheEntriesWhoseNumberOrTextHoldsTheSearch) {
    const FavouriteLines f = favourites({
        {"412461", "Привет, МИР!\r\n"},
        {"1024", "Hello World\r\nвторая строка\r\n"},
        {"----", "Ёлка в лесу\r\n"},
        {"77", "ничего\r\n"},
    });
    struct Case {
        const char* search;
        Lines numbers;
    };
    // The search runs over the decoded text, not the stored hex: "7" finds 77 alone, though the W
    // of "Hello World" is stored as 57. "24" is found inside both 412461 and 1024.
    const Case cases[] = {
        {"", {"412461", "1024", "----", "77"}},
        {"мир", {"412461"}},
        {"ПРИВЕТ", {"412461"}},
        {"hello world", {"1024"}},
        {"ВТОРАЯ", {"1024"}},
        {"елка", {"----"}},
        {"ЁЛКА", {"----"}},
        {"24", {"412461", "1024"}},
        {"7", {"77"}},
        {"-", {"----"}},
        {"нет такого", {}},
        // A line break of the text is no match for the search's space.
        {"world вторая", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        Lines numbers;
        for (const auto& e : f.entries(c.search)) numbers.emplace_back(f.number(e));
        EXPECT_EQ(numbers, c.numbers);
    }
}

TEST(FavouritesSearch, AFilteredEntryNamesItsOwnStoreLine) {
    FavouriteLines f = favourites({{"1", "кот\r\n"}, {"2", "пёс\r\n"}, {"3", "Кот и пёс\r\n"}});
    f.append("a hand-edited note");
    f.append("4>" + THIStream2Hex::toHex("КОТ\r\n"));
    const auto shown = f.entries("кот");
    ASSERT_EQ(shown.size(), 3u);
    // The second entry on show is the third line; the third, past the note, the fifth.
    EXPECT_EQ(shown[1].line, 2u);
    EXPECT_EQ(shown[2].line, 4u);
    ASSERT_TRUE(f.removeLine(shown[2].line));
    EXPECT_EQ(numbers(f), (Lines{"1", "2", "3"}));
    EXPECT_EQ(f.lines().back(), "a hand-edited note");
}

}  // namespace
}  // namespace citrelle
