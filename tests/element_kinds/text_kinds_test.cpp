// Format string, string part and the stream-to-text convertor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/kinds/convertor.h"
#include "core/kinds/format_str.h"
#include "core/kinds/str_part.h"
#include "core/streams.h"
#include "tests/support/elements.h"
#include "tests/support/engine_fixture.h"

namespace citrelle {
namespace {

using test::EngineTest;
using test::items;
using test::Recorder;
using test::Source;

using FormatStrTest = EngineTest;

// Runs the text kinds by handing an item to input 0 and recording what their outputs fire. A
// Recorder joined to an output keeps the values in order, while a Source joined to a data input
// answers reads and lets the tests see whether a joined input wins over the incoming item. The
// format string is tested in both its ways of filling: tag by tag, where inserted text is searched
// again for later tags, and in one pass, where it is not. The string part and the convertor
// follow, with their behaviour on a missing separator, a missing stream and an empty one.
TEST_F(FormatStrTest, Tags) {
    struct Case {
        const char* mask;
        int inputs;
        TData incoming;
        const char* expected;
    };
    const Case cases[] = {
        {"%1 Кб всего", 2, TData::of(5), "5 Кб всего"},
        {"%%1", 1, TData::of("x"), "%1"},
        {"100%", 1, TData::of("x"), "100%"},
        // The tag for 1 followed by a digit is part of the tag for 12.
        {"%1%12", 2, items({TData::of("a"), TData::of("b")}), "a%12"},
        {"%1-%2-%1", 2, items({TData::of("a"), TData::of("b")}), "a-b-a"},
        {"%2 then %1", 2, items({TData::of("a"), TData::of("b")}), "b then a"},
        // With one incoming value the higher tags become empty.
        {"%1-%2", 2, TData::of(7), "7-"},
        {"fixed text", 2, TData::of(7), "fixed text"},
        // The scan continues behind the inserted text ...
        {"[%1]", 1, TData::of("%1%1"), "[%1%1]"},
        // ... but later tags are searched in the substituted text.
        {"[%1]", 2, items({TData::of("%2"), TData::of("b")}), "[b]"},
        {"%5:%1", 5, items({TData::of(1), TData::of(2), TData::of(3), TData::of(4), TData::of(5)}), "5:1"},
        {"%1", 1, TData::null(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        THIFormatStr format(c.inputs);
        format.Mask = c.mask;
        Recorder result;
        link(format.result, result);
        // work takes an item it may change, and the table is const, so each case runs on its own
        // copy.
        TData d = c.incoming;
        format.work(0, d);
        ASSERT_EQ(result.seen.size(), 1u);
        EXPECT_EQ(result.last().type, DataType::String);
        EXPECT_EQ(result.last().text, c.expected);
    }
}

TEST_F(FormatStrTest, JoinedInputsWinAndUnjoinedOnesTakeTheItemInOrder) {
    THIFormatStr format(3);
    format.Mask = "%1>%2>%3";
    Source second(TData::of("joined"));
    link(format.values[1], second);
    Recorder result;
    link(format.result, result);

    // The joined input takes nothing from the item. %1 gets "a", %2 gets "joined" and %3 gets the
    // next item in line, "b", not the third one; "c" is not used.
    TData d = items({TData::of("a"), TData::of("b"), TData::of("c")});
    format.work(0, d);
    EXPECT_EQ(result.last().text, "a>joined>b");
    EXPECT_EQ(second.reads.size(), 1u);
}

// The one-pass fill keeps the tag rules of the mask but never fills a tag
// that a value brought in.
TEST(FillTagsTest, FillsOnlyTheMasksOwnTags) {
    struct Case {
        const char* mask;
        std::vector<std::string> values;
        const char* expected;
    };
    // The value at index 0 belongs to %1. "[%1]" with "%2" and "b" stays "[%2]" here, where
    // filling tag by tag gives "[b]". A tag without a value, such as %0 or %7 with two values,
    // stays in the text. A doubled percent sign before a tag loses one sign and keeps the tag
    // unfilled, so "%%%1" becomes "%%1".
    const Case cases[] = {
        {"%1 Кб всего", {"5"}, "5 Кб всего"},
        {"[%1]", {"%2", "b"}, "[%2]"},
        {"%1|%5", {"a%5b", "", "", "", "new"}, "a%5b|new"},
        {"%2%1", {"%1", "%2"}, "%2%1"},
        {"%%1 and %%%1", {"x"}, "%1 and %%1"},
        {"%1%12 %0 %7", {"a", "b"}, "a%12 %0 %7"},
        {"100% %", {"x"}, "100% %"},
        {"end %", {}, "end %"},
        {"", {"x"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(fillTags(c.mask, c.values), c.expected);
    }
}

TEST_F(FormatStrTest, OnePassTakesTheValuesInOrderAndKeepsATagInAValue) {
    THIFormatStr format(2);
    format.Mask = "%1/%2";
    format.OnePass = true;
    Recorder result;
    link(format.result, result);
    // Tag by tag, the first step would give "%2/%2" and the second "7/7". The single pass leaves
    // the first value as it came.
    TData d = items({TData::of("%2"), TData::of(7)});
    format.work(0, d);
    ASSERT_EQ(result.seen.size(), 1u);
    EXPECT_EQ(result.last().text, "%2/7");
}

using StrPartTest = EngineTest;

TEST_F(StrPartTest, CutsAtTheFirstSeparatorBeforeFirstThenAfter) {
    struct Case {
        const char* text;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"12>34>56", {"before:12", "after:34>56"}},
        {"12>", {"before:12", "after:"}},
        {">x", {"before:", "after:x"}},
        {"no separator", {"missing:no separator"}},
        {"", {"missing:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // All three recorders write to this one log, so it shows the order across the outputs,
        // which a list for each could not. It also shows that missing fires alone, with the whole
        // text.
        std::vector<std::string> log;
        THIStrPart part;
        part.Separator = ">";
        Recorder before("before", &log), after("after", &log), missing("missing", &log);
        link(part.before, before);
        link(part.after, after);
        link(part.missing, missing);
        TData d = TData::of(c.text);
        part.work(0, d);
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(StrPartTest, RemembersTheLastPartBeforeAndDoesNothingWithoutASeparator) {
    THIStrPart part;
    Recorder missing;
    link(part.missing, missing);
    TData d = TData::of("a>b");
    // With no separator set, not even missing fires: this is a different case from a separator
    // that the text does not contain.
    part.work(0, d);
    EXPECT_TRUE(missing.seen.empty());

    part.Separator = ">";
    Source text(TData::of("joined>rest"));
    link(part.text, text);
    d = TData::of("ignored>x");
    part.work(0, d);
    TData last;
    part.get(THIStrPart::Get::lastBefore, last);
    EXPECT_EQ(last.text, "joined");

    text.answer = TData::of("none here");
    part.work(0, d);
    part.get(THIStrPart::Get::lastBefore, last);
    EXPECT_EQ(last.text, "joined");  // a missing separator keeps the last cut
}

using ConvertorTest = EngineTest;

TEST_F(ConvertorTest, StreamToTextReadsTheWholeStreamFromItsStart) {
    THIConvertor convertor;
    Recorder result;
    link(convertor.result, result);

    // The length 5 keeps the bytes behind the zero byte. The seek to 3 below would lose "ab" and
    // the zero byte if the convertor read from the current position.
    const std::string bytes("ab\0\xE0\xFF", 5);
    MemoryStream stream(bytes);
    stream.seek(3);
    TData d = TData::ofStream(&stream);
    convertor.work(0, d);
    ASSERT_EQ(result.seen.size(), 1u);
    EXPECT_EQ(result.last().text, bytes);
    EXPECT_EQ(stream.position(), bytes.size());

    // No stream: nothing happens.
    d = TData::of("not a stream");
    convertor.work(0, d);
    EXPECT_EQ(result.seen.size(), 1u);

    // A joined source wins.
    MemoryStream other("joined");
    Source source(TData::ofStream(&other));
    link(convertor.source, source);
    d = TData::ofStream(&stream);
    convertor.work(0, d);
    EXPECT_EQ(result.last().text, "joined");

    // An empty stream gives an empty text.
    MemoryStream empty;
    source.answer = TData::ofStream(&empty);
    convertor.work(0, d);
    // An empty stream still fires, unlike an item without a stream, so the count goes from 2 to 3.
    ASSERT_EQ(result.seen.size(), 3u);
    EXPECT_EQ(result.last().text, "");
}

}  // namespace
}  // namespace citrelle
