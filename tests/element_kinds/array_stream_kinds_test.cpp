// Array reading and walking, the file stream element and the hexadecimal
// conversion, as the page loaders and the favourites use them.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>

#include "core/kinds/array_enum.h"
#include "core/kinds/array_rw.h"
#include "core/kinds/convertor.h"
#include "core/kinds/do_data.h"
#include "core/kinds/file_stream.h"
#include "core/kinds/hub.h"
#include "core/kinds/str_list.h"
#include "core/kinds/stream2hex.h"
#include "core/streams.h"
#include "tests/support/elements.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/recording_side_effects.h"

namespace citrelle {
namespace {

using EngineRunning = test::EngineTest;
using test::items;
using test::RecordingSideEffects;
using test::Recorder;
using test::Source;

// A string list holding `lines`, as the page loaders fill theirs.
void fill(THIStrList& list, std::initializer_list<const char*> lines) {
    for (const char* line : lines) {
        // Elements take their item by reference and may rewrite it, so each line travels in an
        // item of its own.
        TData d = TData::of(line);
        list.work(THIStrList::In::add, d);
    }
}

using ArrayRWTest = EngineRunning;

// The index is looked for in three places: the joined `index`, then the `Index` setting, then the
// front of the incoming item. Whatever is found is turned into a whole number, so 1.4 becomes 1
// and picks "ёж". With three lines the valid range is 0 to 2; outside it, or with text that is no
// number, `item` stays silent.
TEST_F(ArrayRWTest, ReadsTheElementAtTheIndexOrNothing) {
    struct Case {
        const char* name;
        std::optional<TData> joinedIndex;  // what `index` answers; nothing: unjoined
        TData Index;
        TData incoming;
        std::optional<std::string> expected;
    };
    // A default item stands for "not set" here, both as the setting and as the incoming item.
    const TData none;
    const Case cases[] = {
        {"joined integer", TData::of(2), none, none, "c"},
        {"joined first", TData::of(0), none, none, "a"},
        {"joined decimal text", TData::of("1"), none, none, "ёж"},
        {"joined real, rounded", TData::ofReal(1.4), none, none, "ёж"},
        {"negative", TData::of(-1), none, none, std::nullopt},
        {"one past the end", TData::of(3), none, none, std::nullopt},
        {"text that is no number", TData::of("x"), none, none, std::nullopt},
        {"joined answers nothing: the incoming item", TData::breakItem(), none, TData::of(2), "c"},
        {"the setting wins over the incoming item", std::nullopt, TData::of(1), TData::of(2), "ёж"},
        {"the front of the incoming item", std::nullopt, none, items({TData::of(2), TData::of("rest")}), "c"},
        {"no index at all", std::nullopt, none, none, std::nullopt},
    };
    // One list serves all the cases, since reading an element leaves it as it was.
    THIStrList list;
    fill(list, {"a", "ёж", "c"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        THIArrayRW rw;
        rw.Index = c.Index;
        link(rw.array, list, THIStrList::Get::array);
        Source index(c.joinedIndex.value_or(TData{}));
        // An engaged `joinedIndex` holding a break item still joins the port: that case has a
        // source which answers nothing. Only an empty optional leaves the port unjoined, which is
        // why the two are told apart here and not by the value.
        if (c.joinedIndex) link(rw.index, index);
        Recorder item;
        link(rw.item, item);

        TData d = c.incoming;
        rw.work(0, d);
        if (!c.expected) {
            // A bad index fires no event at all, rather than an event with a null item.
            EXPECT_TRUE(item.seen.empty());
            continue;
        }
        ASSERT_EQ(item.seen.size(), 1u);
        EXPECT_EQ(item.last().type, DataType::String);
        EXPECT_EQ(item.last().text, *c.expected);
        EXPECT_FALSE(item.last().next);  // the element alone, not the rest of the incoming item
    }
}

// The array can be lacking in two ways: nothing joined, or a source that answers something other
// than an array. In both the array is checked before the index is asked for.
TEST_F(ArrayRWTest, WithoutAnArrayNothingHappensAndTheIndexIsNotRead) {
    Source notAnArray(TData::of("a"));
    // Index 0 would suit any array that is not empty, so the silence below is due to the array and
    // not to the index. The source outlives both passes and its `reads` add up, so a read in
    // either pass would show.
    Source index(TData::of(0));
    for (bool joined : {false, true}) {
        SCOPED_TRACE(joined ? "array answers a text" : "array unjoined");
        THIArrayRW rw;
        if (joined) link(rw.array, notAnArray);
        link(rw.index, index);
        Recorder item;
        link(rw.item, item);
        TData d = TData::of(0);
        rw.work(0, d);
        EXPECT_TRUE(item.seen.empty());
        EXPECT_TRUE(index.reads.empty());
        EXPECT_EQ(d.integer, 0);  // the incoming item is untouched
    }
}

using ArrayEnumTest = EngineRunning;

// Both recorders append "name:text" to one log, so the log proves the order across the two ports
// as well as within `item`. An empty list still fires `end` once, in either direction.
TEST_F(ArrayEnumTest, FiresEveryElementInOrderThenEnd) {
    struct Case {
        std::initializer_list<const char*> lines;
        bool backward;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {{"a", "ёж", "c"}, false, {"item:a", "item:ёж", "item:c", "end:"}},
        {{"a", "ёж", "c"}, true, {"item:c", "item:ёж", "item:a", "end:"}},
        {{"only"}, true, {"item:only", "end:"}},
        {{}, false, {"end:"}},
        {{}, true, {"end:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lines.size() << " lines, backward " << c.backward);
        THIStrList list;
        // The walk reads the list through its `array` port, so the lines must be in place before
        // `work`; only the direction differs between cases with the same lines.
        fill(list, c.lines);
        THIArrayEnum walk;
        walk.Backward = c.backward;
        link(walk.array, list, THIStrList::Get::array);
        std::vector<std::string> log;
        Recorder item("item", &log), end("end", &log);
        // A branch that rewrites its item changes neither the list nor the next element.
        item.onWork = [](std::uint16_t, TData& d) { d = TData::of("rewritten"); };
        link(walk.item, item);
        link(walk.end, end);

        TData d = TData::of("incoming");
        walk.work(0, d);
        EXPECT_EQ(log, c.log);
        // The `end` event carries a null item: neither the last element nor the "incoming" text
        // that started the walk.
        EXPECT_TRUE(end.last().isNull());
        EXPECT_EQ(list.lines().size(), c.lines.size());
    }
}

// This is the difference between an empty array and no array: the empty one fires `end`, while
// here even `end` stays silent, so a chain behind it does not run.
TEST_F(ArrayEnumTest, WithoutAnArrayNeitherItemNorEndFires) {
    Source notAnArray(TData::of(3));
    for (bool joined : {false, true}) {
        THIArrayEnum walk;
        if (joined) link(walk.array, notAnArray);
        Recorder item, end;
        link(walk.item, item);
        link(walk.end, end);
        TData d;
        walk.work(0, d);
        EXPECT_TRUE(item.seen.empty());
        EXPECT_TRUE(end.seen.empty());
    }
}

// Each element is asked for afresh, so a chain that empties the list under
// the walk stops it at the end of what is left.
TEST_F(ArrayEnumTest, AListThatShrinksUnderTheWalkEndsIt) {
    struct Case {
        bool backward;
        std::vector<std::string> seen;
    };
    // Forward: index 0 gives "a" and b, c, d are left; index 1 gives "c" and c, d are left; index
    // 2 is past the end. Backward: index 3 gives "d", then the list has shrunk by one as the index
    // drops to 2, which is "d" again, and so on down to index 0.
    const Case cases[] = {
        {false, {"a", "c"}},
        {true, {"d", "d", "d", "d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.backward ? "backward" : "forward");
        THIStrList list;
        fill(list, {"a", "b", "c", "d"});
        THIArrayEnum walk;
        walk.Backward = c.backward;
        link(walk.array, list, THIStrList::Get::array);
        // Every element seen deletes the first line.
        THIHub each(2);
        Recorder seen, end;
        THIDoData first;
        // The value set here replaces the element that comes in, so `delete_` receives index 0 and
        // not the element's text.
        first.Value = TData::of(0);
        link(walk.item, each);
        link(each.outputs[0], seen);
        link(each.outputs[1], first);
        link(first.out, list, THIStrList::In::delete_);
        link(walk.end, end);

        TData d;
        walk.work(0, d);
        std::vector<std::string> got;
        for (const auto& [port, s] : seen.seen) got.push_back(s.text);
        EXPECT_EQ(got, c.seen);
        // A walk cut short by the shrinking list still reports its end, and just once.
        EXPECT_EQ(end.seen.size(), 1u);
    }
}

// A folder of its own for each test, removed afterwards; the side effects recorded.
struct FileStreamKindTest : EngineRunning {
    // Installed by address in SetUp, so TearDown must take it out again while this member is still
    // alive.
    RecordingSideEffects effects;
    std::filesystem::path folder;

    void SetUp() override {
        EngineRunning::SetUp();
        installSideEffects(&effects);
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Other checkouts may run the same tests at the same time: a random part keeps them apart.
        folder = std::filesystem::temp_directory_path() /
                 ("citrelle-kinds-" + std::string(test->name()) + "-" + std::to_string(std::random_device{}()));
        std::filesystem::remove_all(folder);
        // The inner "folder" is a directory for the open test to name in place of a file; its
        // parent is made by the same call.
        std::filesystem::create_directories(folder / "folder");
    }
    void TearDown() override {
        installSideEffects(nullptr);
        std::filesystem::remove_all(folder);
        EngineRunning::TearDown();
    }

    // A name in the folder as program text (the folder's own name is ASCII).
    std::string path(const std::string& leaf) const { return folder.string() + "/" + leaf; }
    // A failed assertion here leaves only this helper, not the test that called it; the test then
    // runs on without its file.
    void write(const std::string& leaf, const std::string& bytes) const {
        auto f = FileStream::open(path(leaf), FileStream::Mode::Create);
        ASSERT_TRUE(f);
        f->write(bytes.data(), bytes.size());
    }
    // Asks for the size through the element's port as another element would. A null answer means
    // that no file is held, which the tests below use to tell an open element from a closed one.
    static TData size(THIFileStream& fs) {
        TData out;
        fs.get(THIFileStream::Get::size, out);
        return out;
    }
};

// A missing file, a directory and a name under a missing directory all end alike: one message box,
// then no size to read. `opened` fires in every case with an item of type Stream, so whoever
// listens must check the pointer and not the type.
TEST_F(FileStreamKindTest, OpenHoldsARegularFileOrReportsItMissing) {
    struct Case {
        const char* leaf;
        std::optional<std::string> bytes;  // written first; nothing: no such file
        bool opens;
    };
    // The first content is given with its length, 10, because it has a zero byte inside: 6 for the
    // tag, 2 for the line break, the zero and the "x". Built from the literal alone it would stop
    // at 8.
    const Case cases[] = {
        {"temp.htm", std::string("<html>\r\n\0x", 10), true},
        {"empty.htm", std::string(), true},
        {"избранное.qfv", std::string("42>E6"), true},
        {"missing.htm", std::nullopt, false},
        {"folder", std::nullopt, false},
        {"no-such-folder/temp.htm", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leaf);
        // The recorder is shared by all the cases; cleared here, `calls[0]` below belongs to the
        // current one.
        effects.calls.clear();
        if (c.bytes) write(c.leaf, *c.bytes);
        THIFileStream fs;
        fs.FileName = path(c.leaf);
        Recorder opened;
        link(fs.opened, opened);

        TData d;
        fs.work(THIFileStream::In::open, d);
        ASSERT_EQ(opened.seen.size(), 1u);
        const TData& item = opened.last();
        EXPECT_EQ(item.type, DataType::Stream);
        if (c.opens) {
            ASSERT_NE(item.stream, nullptr);
            EXPECT_EQ(item.stream->position(), 0u);
            EXPECT_EQ(item.stream->size(), c.bytes->size());
            EXPECT_EQ(size(fs).type, DataType::Integer);
            EXPECT_EQ(size(fs).integer, static_cast<std::int32_t>(c.bytes->size()));
            EXPECT_TRUE(effects.calls.empty());
        } else {
            EXPECT_EQ(item.stream, nullptr);
            EXPECT_TRUE(size(fs).isNull());
            ASSERT_EQ(effects.calls.size(), 1u);
            EXPECT_EQ(effects.calls[0].text, "File <" + path(c.leaf) + "> not found!");
            EXPECT_EQ(effects.calls[0].caption, "File stream Error");
            EXPECT_EQ(effects.calls[0].flags, mb::Ok);
        }
    }
}

// The files are 1, 2 and 3 bytes long, so the size alone tells which name was used. Every case
// also sends the incoming name, which must lose whenever a better source is there.
TEST_F(FileStreamKindTest, TheNameComesFromFileThenFileNameThenTheIncomingItem) {
    write("joined.htm", "1");
    write("setting.htm", "22");
    write("incoming.htm", "333");
    struct Case {
        const char* name;
        bool joinFile;
        const char* FileName;
        std::int32_t expectedSize;
    };
    const Case cases[] = {
        {"joined file wins", true, "setting.htm", 1},
        {"setting wins over the item", false, "setting.htm", 2},
        {"the incoming item", false, "", 3},
    };
    Source joined(TData::of(path("joined.htm")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        THIFileStream fs;
        // For the last case `FileName` is left as constructed, so the incoming item gets its turn.
        if (*c.FileName) fs.FileName = path(c.FileName);
        if (c.joinFile) link(fs.file, joined);
        TData d = TData::of(path("incoming.htm"));
        fs.work(THIFileStream::In::open, d);
        EXPECT_EQ(size(fs).integer, c.expectedSize);
    }
    EXPECT_TRUE(effects.calls.empty());
}

TEST_F(FileStreamKindTest, OpenAgainAndCloseLetGoOfTheHeldFile) {
    write("first.htm", "first");
    write("second.htm", "second!");
    THIFileStream fs;
    Recorder opened;
    link(fs.opened, opened);

    // Neither `file` nor `FileName` is set in this test, so each open takes its name from the
    // item, which is filled anew before every open.
    TData d = TData::of(path("first.htm"));
    fs.work(THIFileStream::In::open, d);
    EXPECT_EQ(size(fs).integer, 5);
    d = TData::of(path("second.htm"));
    fs.work(THIFileStream::In::open, d);
    EXPECT_EQ(size(fs).integer, 7);
    // The first file is no longer held: it can be removed (Windows refuses while a handle is open).
    EXPECT_TRUE(std::filesystem::remove(path("first.htm")));

    // A failed open forgets the stream held before.
    d = TData::of(path("missing.htm"));
    fs.work(THIFileStream::In::open, d);
    EXPECT_TRUE(size(fs).isNull());
    EXPECT_TRUE(std::filesystem::remove(path("second.htm")));

    write("third.htm", "3");
    d = TData::of(path("third.htm"));
    fs.work(THIFileStream::In::open, d);
    d = TData();
    fs.work(THIFileStream::In::close, d);
    EXPECT_TRUE(size(fs).isNull());
    EXPECT_TRUE(std::filesystem::remove(path("third.htm")));
    fs.work(THIFileStream::In::close, d);  // closing with nothing held is harmless
    // The four are first, second, missing and third: the failed open counts too.
    EXPECT_EQ(opened.seen.size(), 4u);  // one per open; close fires nothing
}

TEST_F(FileStreamKindTest, SizeLeavesTheStreamWhereItIsAndTheConvertorReadsItWhole) {
    write("page.htm", "abc\r\nёж");
    THIFileStream fs;
    fs.FileName = path("page.htm");
    Recorder opened;
    link(fs.opened, opened);
    TData d;
    fs.work(THIFileStream::In::open, d);
    // The pointer is borrowed: the element holds the stream and lets go of it on close or on the
    // next open, so `fs` must stay open while the stream is used below.
    ByteStream* stream = opened.last().stream;
    ASSERT_NE(stream, nullptr);

    char head[3];
    // Reading three bytes moves the position off 0, so a size request that rewound the stream or
    // left it at the end would show. The size is 3 + 2 + 2 = 7, one byte for each Cyrillic letter.
    ASSERT_EQ(stream->read(head, 3), 3u);
    EXPECT_EQ(size(fs).integer, 7);
    EXPECT_EQ(stream->position(), 3u);

    THIConvertor text;
    Recorder result;
    link(text.result, result);
    TData s = TData::ofStream(stream);
    text.work(0, s);
    // The text begins with "abc" although the stream stood at 3: the convertor starts from the
    // beginning and leaves the position at the end.
    EXPECT_EQ(result.last().text, "abc\r\nёж");
    EXPECT_EQ(stream->position(), 7u);
}

// The page loaders' size probe: open, read the size through a do-data on
// `opened`, close.
TEST_F(FileStreamKindTest, PageSizeProbeSendsTheSizeOrNull) {
    write("temp.htm", std::string(1500, 'q'));
    struct Case {
        const char* leaf;
        TData expected;
        std::size_t boxes;
    };
    const Case cases[] = {
        {"temp.htm", TData::of(1500), 0},
        {"missing.htm", TData::null(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leaf);
        effects.calls.clear();
        THIFileStream probe;
        probe.FileName = path(c.leaf);
        THIDoData sizeOf;
        link(probe.opened, sizeOf);
        // While `opened` is firing, the do-data turns back to the same element for its size. The
        // stream must therefore be held before the event goes out; otherwise the first case would
        // send null.
        link(sizeOf.value, probe, THIFileStream::Get::size);
        Recorder pageSize;
        link(sizeOf.out, pageSize);

        TData d;  // the transfer's content report in file mode
        probe.work(THIFileStream::In::open, d);
        // A missing file still sends one item on, a null one, so the chain behind the probe runs
        // either way.
        ASSERT_EQ(pageSize.seen.size(), 1u);
        EXPECT_EQ(pageSize.last().type, c.expected.type);
        EXPECT_EQ(pageSize.last().integer, c.expected.integer);
        EXPECT_EQ(effects.calls.size(), c.boxes);
        probe.work(THIFileStream::In::close, d);
        EXPECT_TRUE(size(probe).isNull());
    }
}

using Stream2HexTest = EngineRunning;

TEST_F(Stream2HexTest, ConvertsTextToHexAndBack) {
    using Mode = THIStream2Hex::ConvertMode;
    struct Case {
        Mode mode;
        TData incoming;
        std::string expected;
    };
    // Encoding writes two upper-case digits per byte; a number is first turned into its text, so
    // 42 gives 34 and 32. Decoding takes digits of either case, pair by pair from the start: "61
    // 6263" splits into "61" and " 6", and the second pair ends it after "a".
    const Case cases[] = {
        {Mode::TextToHex, TData::of("abc\r\n"), "6162630D0A"},
        // Windows-1251 letters are bytes of the high half: Ё A8, ж E6, я FF.
        {Mode::TextToHex, TData::of("Ёж я"), "A8E620FF"},
        {Mode::TextToHex, TData::of(std::string("\0\x01\x7F\x80", 4)), "00017F80"},
        {Mode::TextToHex, TData::of(42), "3432"},
        {Mode::TextToHex, TData::of(""), ""},
        {Mode::TextToHex, TData::null(), ""},
        {Mode::HexToText, TData::of("6162630D0A"), "abc\r\n"},
        {Mode::HexToText, TData::of("a8e620ff"), "Ёж я"},
        {Mode::HexToText, TData::of("A8e620Ff"), "Ёж я"},
        {Mode::HexToText, TData::of("00017F80"), std::string("\0\x01\x7F\x80", 4)},
        // A last single digit is ignored.
        {Mode::HexToText, TData::of("61626"), "ab"},
        {Mode::HexToText, TData::of("6"), ""},
        // The first pair that is not two digits ends the text; it gives nothing.
        {Mode::HexToText, TData::of("61G26263"), "a"},
        {Mode::HexToText, TData::of("616Z6263"), "a"},
        {Mode::HexToText, TData::of("61 6263"), "a"},
        {Mode::HexToText, TData::of("0x41"), ""},
        {Mode::HexToText, TData::of("E6>E6"), "ж"},
        {Mode::HexToText, TData::of(""), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toText(c.incoming));
        THIStream2Hex hex;
        hex.Mode = c.mode;
        Recorder result;
        link(hex.result, result);
        TData d = c.incoming;
        hex.work(0, d);
        // The result fires once even when it is empty, so a null or unreadable input still drives
        // the chain.
        ASSERT_EQ(result.seen.size(), 1u);
        EXPECT_EQ(result.last().type, DataType::String);
        EXPECT_EQ(result.last().text, c.expected);
    }
}

TEST_F(Stream2HexTest, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    THIStream2Hex encode, decode;
    decode.Mode = THIStream2Hex::ConvertMode::HexToText;
    Recorder hexText, plain;
    Source text(TData::of(all));
    link(encode.text, text);
    link(encode.result, hexText);
    link(decode.result, plain);

    TData d = TData::of("not this");  // the joined text wins over the incoming item
    encode.work(0, d);
    ASSERT_EQ(hexText.seen.size(), 1u);
    EXPECT_EQ(hexText.last().text.size(), 512u);
    // Byte 0x7E starts at digit 252, and these four bytes straddle 0x80, where a signed char turns
    // negative; a sign slip in the encoder would show here first.
    EXPECT_EQ(hexText.last().text.substr(0x7E * 2, 8), "7E7F8081");
    EXPECT_EQ(hexText.last().text.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // A copy, because `work` may change the item it is given and the recorder's own should stay as
    // it was seen.
    TData h = hexText.last();
    decode.work(0, h);
    EXPECT_EQ(plain.last().text, all);
}

}  // namespace
}  // namespace citrelle
