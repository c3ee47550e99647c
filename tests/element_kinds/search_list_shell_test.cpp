// The text kinds: block search, replace, the line list and the shell open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/element.h"
#include "core/kinds/block_find.h"
#include "core/kinds/memory.h"
#include "core/kinds/replace.h"
#include "core/kinds/str_list.h"
#include "core/kinds/win_exec.h"
#include "tests/support/elements.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/recording_side_effects.h"
#include "tests/support/temp_folder.h"

namespace citrelle {
namespace {

using Lines = std::vector<std::string>;

using test::Recorder;
using test::Source;
// The text kinds run with the engine on.
using TextKinds = test::EngineTest;

// ---- block search

struct BlockCase {
    // Becomes the last part of the generated test's name through the lambda at the end of the
    // table, so it must be unique there and hold only letters, digits and underscores.
    const char* name;
    std::string start, end;
    bool include, cut;
    std::string replacement;
    std::string text;
    // Blocks in the order they are reported. An empty string stands for an empty block, which is
    // not the same as no block.
    Lines found;
    // The single text sent at the end: the input unchanged, or what is left of it after cutting.
    std::string finished;
};

// Joins the engine fixture with the parameter interface, so that each table row runs as its own
// test with the engine on.
class BlockFind : public TextKinds, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockFind, ReportsBlocksThenTheWorkingText) {
    const BlockCase& c = GetParam();
    THIBlockFind find;
    find.StartMarker = c.start;
    find.EndMarker = c.end;
    find.IncludeMarkers = c.include;
    find.Cut = c.cut;
    find.Replacement = c.replacement;
    Recorder found, finished;
    link(find.found, found);
    link(find.finished, finished);

    // The text input is not joined here, so the search takes its text from the incoming item.
    TData d = TData::of(c.text);
    find.work(0, d);

    EXPECT_EQ(found.seenTexts(), c.found);
    // A list of one element also checks that finished fires exactly once, even when no block was
    // found or the text is empty.
    EXPECT_EQ(finished.seenTexts(), Lines{c.finished});
}

// In EndMayNotOverlapTheStart, "ab" takes bytes 0 and 1 of "aba", so the end marker is looked for
// from byte 2, where a lone "a" remains and "ba" cannot match. In CutSkipsTheReplacement, each
// "[1]" keeps its markers and gets "[" between them, giving "[[]". The search goes on behind that,
// so two blocks give "[[][[]" and the reports stay "1" and "2".
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockFind,
    ::testing::Values(
        BlockCase{"StartWithoutEndEndsTheSearch", "[", "]", false, false, "", "a[1]b[2", {"1"}, "a[1]b[2"},
        BlockCase{"EndSearchedBehindTheStart", "[", "]", false, false, "", "[[1]]", {"[1"}, "[[1]]"},
        BlockCase{"NoStartMarker", "[", "]", false, false, "", "abc", {}, "abc"},
        BlockCase{"EmptyText", "[", "]", false, false, "", "", {}, ""},
        BlockCase{"EmptyBlockIsReported", "[", "]", false, false, "", "a[]b[x]", {"", "x"}, "a[]b[x]"},
        BlockCase{"EmptyStartMatchesNothing", "", "]", false, false, "", "a]b", {}, "a]b"},
        BlockCase{"EmptyEndMatchesNothing", "[", "", false, false, "", "a[b", {}, "a[b"},
        BlockCase{"EndMayNotOverlapTheStart", "ab", "ba", false, false, "", "aba", {}, "aba"},
        BlockCase{"MultiByteMarkers", "<' + 'br>", "<' + 'small>", false, false, "",
                  "x<' + 'br>Строка<' + 'small>y<' + 'br>2<' + 'small>", {"Строка", "2"},
                  "x<' + 'br>Строка<' + 'small>y<' + 'br>2<' + 'small>"},
        // Markers of the site's markup, whose bytes recur all over a page: a
        // near match must not make the search skip the real one behind it.
        BlockCase{"MarkersAfterNearMatches", "\t\t</div>\r\n\t\t<div>", "</div>", false, false, "",
                  "\t\t</div>\r\n\t\t<di\t\t</div>\r\n\t\t</div>\r\n\t\t<div>Цитата</di</div>", {"Цитата</di"},
                  "\t\t</div>\r\n\t\t<di\t\t</div>\r\n\t\t</div>\r\n\t\t<div>Цитата</di</div>"},
        BlockCase{"IncludeMarkers", "<<", ">>", true, false, "", "x<<a>>y<<b>>", {"<<a>>", "<<b>>"},
                  "x<<a>>y<<b>>"},
        BlockCase{"CutLeavesTheMarkers", "[", "]", false, true, "", "a[1]b[2]c", {"1", "2"}, "a[]b[]c"},
        BlockCase{"CutWithMarkersAndReplacement", "[", "]", true, true, "X", "a[1]b[2]c", {"[1]", "[2]"},
                  "aXbXc"},
        // The inserted text is not searched again: its "[" starts no block.
        BlockCase{"CutSkipsTheReplacement", "[", "]", false, true, "[", "[1][2]", {"1", "2"}, "[[][[]"},
        BlockCase{"CutReportsWhatAPlainSearchReports", "\t\t<div>", "</div>", false, true, "",
                  "\t\t<div>a</div>\t\t<div></div>\t\t<div>b</div>", {"a", "", "b"},
                  "\t\t<div></div>\t\t<div></div>\t\t<div></div>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextKinds, BlockFindReadsItsTextInputOnceAndFinishesEachBlockChainFirst) {
    // A block's chain changes the source; the search goes on in the text it read.
    Source source;
    source.answer = TData::of("(a)(b)");
    THIBlockFind find;
    find.StartMarker = "(";
    find.EndMarker = ")";
    link(find.text, source);

    Recorder changer;
    // Runs inside the search, after "a" is reported and before "b" is. Were the source read again
    // for the second block, "b" could not turn up, because the source answers "(z)" by then.
    changer.onWork = [&](std::uint16_t, TData&) { source.answer = TData::of("(z)"); };
    link(find.found, changer);
    Recorder finished;
    link(find.finished, finished);

    // Holds a block of its own, so a search that took the item instead of the joined input would
    // report "ignored".
    TData d = TData::of("(ignored)");
    find.work(0, d);
    EXPECT_EQ(changer.seenTexts(), (Lines{"a", "b"}));
    // The final text is the one read at the start, not the "(z)" that the source answers by now.
    EXPECT_EQ(finished.seenTexts(), Lines{"(a)(b)"});
}

// Covers three ways to harm a shared text: cutting it while searching, replacing in it, and a
// later chain writing to the item it was handed. After each run the memory is read again and
// compared with the page.
TEST_F(TextKinds, SearchesOfAStoredPageLeaveItAsItWasWhateverTheyOrTheirChainsDo) {
    // The page is long enough to be shared between the memory and its readers.
    const std::string page = "<p>" + std::string(50, 'a') + "</p><p>" + std::string(50, 'b') + "</p>";
    THIMemory memory;
    TData stored = TData::of(page);
    memory.work(THIMemory::In::store, stored);
    // Reads a new copy from the memory at each call, so the comparison sees the stored value as it
    // is at that moment.
    const auto storedPage = [&] {
        TData v;
        memory.get(THIMemory::Get::value, v);
        return toText(v);
    };
    // Every chain behind a search writes to the item it gets.
    const auto appending = [](Recorder& r) { r.onWork = [](std::uint16_t, TData& d) { d.text += "!"; }; };

    THIBlockFind cut;
    cut.StartMarker = "<p>";
    cut.EndMarker = "</p>";
    cut.Cut = true;
    link(cut.text, memory, THIMemory::Get::value);
    Recorder found, finished;
    appending(found);
    appending(finished);
    link(cut.found, found);
    link(cut.finished, finished);
    // Stays null, because both kinds below get their text from the joined memory.
    TData d;
    cut.work(0, d);
    // The "!" added by the chains does not show here: the recorder keeps the item as it arrived,
    // before onWork changes it.
    EXPECT_EQ(found.seenTexts(), (Lines{std::string(50, 'a'), std::string(50, 'b')}));
    EXPECT_EQ(finished.seenTexts(), Lines{"<p></p><p></p>"});
    EXPECT_EQ(storedPage(), page);

    // A replace that finds nothing passes the page on as it came.
    for (const char* pattern : {"</p>", "absent"}) {
        // "</p>" occurs twice and makes the replace build a new text, while "absent" takes the
        // path where the text read is handed on. The second is the one where the chain's "!" could
        // reach the stored page.
        SCOPED_TRACE(pattern);
        THIReplace replace;
        replace.Find = pattern;
        link(replace.text, memory, THIMemory::Get::value);
        Recorder result;
        appending(result);
        link(replace.result, result);
        replace.work(0, d);
        EXPECT_EQ(storedPage(), page);
    }
}

// ---- replace

TEST_F(TextKinds, ReplaceEveryOccurrenceWithoutSearchingTheInsertedText) {
    struct Case {
        std::string find, with, text, result;
    };
    // With "aa" to "a", the matches in "aaaa" lie at 0 and 2, giving "aa", which is not reduced
    // again. With "a" to "aa", searching the inserted text would find a match without end.
    // "&amp;lt;" stays whole because "&lt;" does not occur in it: its "&" is followed by "amp;".
    const Case cases[] = {
        {"aa", "a", "aaaa", "aa"},
        {"a", "aa", "a", "aa"},
        {"a", "aa", "", ""},
        {"<br>", "", "a<br>b<br>", "ab"},
        {"&quot;", "\"", "&quot;x&quot;", "\"x\""},
        {"&lt;", "<", "&amp;lt;", "&amp;lt;"},
        {"x", "y", "нет совпадений", "нет совпадений"},
        {"ё", "е", "ёлка ёж", "елка еж"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.find + " -> " + c.with + " on " + c.text);
        THIReplace replace;
        replace.Find = c.find;
        replace.ReplaceWith = c.with;
        Recorder result;
        link(replace.result, result);
        TData d = TData::of(c.text);
        replace.work(0, d);
        // One result is expected per call, also when the text is empty or has no match, so a chain
        // behind the replace runs every time.
        EXPECT_EQ(result.seenTexts(), Lines{c.result});
    }
}

TEST_F(TextKinds, ReplaceReadsAJoinedText) {
    Source source;
    source.answer = TData::of("a\r\nb");
    THIReplace replace;
    replace.Find = "\r\n";
    replace.ReplaceWith = "<br>";
    link(replace.text, source);
    Recorder result;
    link(replace.result, result);
    TData d;
    replace.work(0, d);
    EXPECT_EQ(result.seenTexts(), Lines{"a<br>b"});
}

// ---- line list

TEST_F(TextKinds, SettextSplitsAtCarriageReturnsAndTextJoinsWithCrLf) {
    struct Case {
        const char* name;
        std::string in;
        Lines lines;
        std::string text;
    };
    // A CR ends a line and takes a directly following LF with it, while an LF without a CR stays
    // in the line. In "a\r\r\nb" the first CR ends "a" and the CR LF ends an empty line. A break
    // at the very end starts no further line. The zero byte case passes its length, 9, since a
    // string built from the literal alone would stop at the zero.
    const Case cases[] = {
        {"mixed breaks", "a\r\nb\rc\nd\r\n", {"a", "b", "c\nd"}, "a\r\nb\r\nc\nd\r\n"},
        {"empty", "", {}, ""},
        {"no break", "a", {"a"}, "a\r\n"},
        {"lone CR at the end", "a\r", {"a"}, "a\r\n"},
        {"empty lines inside", "a\r\n\r\n\r\nb", {"a", "", "", "b"}, "a\r\n\r\n\r\nb\r\n"},
        {"only a break", "\r\n", {""}, "\r\n"},
        {"CR CR LF", "a\r\r\nb", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
        {"lone LF", "\n", {"\n"}, "\n\r\n"},
        {"zero byte ends the text", std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}, "a\r\nb\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        THIStrList list;
        Recorder changed;
        link(list.changed, changed);
        TData d = TData::of(c.in);
        list.work(THIStrList::In::settext, d);
        EXPECT_EQ(list.lines(), c.lines);
        // One settext is one change, however many lines it brings, and an empty text counts too.
        EXPECT_EQ(changed.seen.size(), 1u);
        TData text, count;
        list.get(THIStrList::Get::text, text);
        list.get(THIStrList::Get::count, count);
        EXPECT_EQ(text.type, DataType::String);
        // Each line is written with its own CR LF, the last one included, so "a" reads back as
        // "a\r\n" and the text is not a byte for byte echo of the input.
        EXPECT_EQ(text.text, c.text);
        EXPECT_EQ(count.type, DataType::Integer);
        EXPECT_EQ(count.integer, static_cast<std::int32_t>(c.lines.size()));
    }
}

TEST_F(TextKinds, AddKeepsBreaksInsideOneLineAndClearEmpties) {
    THIStrList list;
    list.Strings = "x\r\ny";
    Recorder changed;
    link(list.changed, changed);
    Source line;
    // Holds a break that settext would split at. Add takes the answer as one line, so the list
    // grows from two lines to three, not four.
    line.answer = TData::of("1\r\n2");
    link(list.line, line);

    TData d;
    list.work(THIStrList::In::add, d);
    EXPECT_EQ(list.lines(), (Lines{"x", "y", "1\r\n2"}));
    TData text;
    list.get(THIStrList::Get::text, text);
    // The joined text no longer shows which breaks lie inside a line: setting it again would give
    // four lines.
    EXPECT_EQ(text.text, "x\r\ny\r\n1\r\n2\r\n");

    list.work(THIStrList::In::clear, d);
    EXPECT_TRUE(list.lines().empty());
    // One event for add and one for clear; reading the text in between fires none.
    EXPECT_EQ(changed.seen.size(), 2u);
    EXPECT_TRUE(changed.seen[0].second.isNull());
}

// One row of the index rule that delete and the array reader share, so a change to the rule has to
// hold for both tests. The rows assume a list of three lines, with valid indexes 0 to 2.
struct IndexCase {
    const char* name;
    TData index;
    int removed;  // -1: no index, or out of range
};

const IndexCase kIndexCases[] = {
    {"integer", TData::of(1), 1},
    {"integer zero", TData::of(0), 0},
    {"last", TData::of(2), 2},
    {"past the end", TData::of(3), -1},
    {"negative", TData::of(-1), -1},
    {"real rounds", TData::ofReal(1.6), 2},
    {"real tie to even", TData::ofReal(0.5), 0},
    {"real tie to even up", TData::ofReal(1.5), 2},
    {"text zero", TData::of("0"), 0},
    {"text digits", TData::of("2"), 2},
    {"text digits then letters", TData::of("1abc"), 1},
    {"text letters", TData::of("abc"), -1},
    {"empty text", TData::of(""), -1},
    {"text minus zero", TData::of("-0"), -1},
    {"null", TData::null(), -1},
};

TEST_F(TextKinds, DeleteTakesTheIndexByItsKind) {
    for (const auto& c : kIndexCases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, because a delete that succeeds shortens the list and would
        // shift the indexes of later rows.
        THIStrList list;
    list.Strings = "l0\r\nl1\r\nl2";
        Recorder changed;
        link(list.changed, changed);
        TData d = c.index;
        list.work(THIStrList::In::delete_, d);
        Lines expected{"l0", "l1", "l2"};
        if (c.removed >= 0) expected.erase(expected.begin() + c.removed);
        EXPECT_EQ(list.lines(), expected);
        // A delete that removes nothing also stays silent on changed.
        EXPECT_EQ(changed.seen.size(), c.removed >= 0 ? 1u : 0u);
    }
}

TEST_F(TextKinds, ArrayReadsLinesByTheSameIndexRule) {
    THIStrList list;
    list.Strings = "l0\r\nl1\r\nl2";
    TData a;
    list.get(THIStrList::Get::array, a);
    ASSERT_EQ(a.type, DataType::Array);
    // Stops the test here on null, since the pointer is dereferenced from the next line on.
    ASSERT_NE(a.array, nullptr);
    EXPECT_EQ(a.array->count(), 3);
    for (const auto& c : kIndexCases) {
        SCOPED_TRACE(c.name);
        // A marker value that shows whether a failed read leaves the output alone, besides
        // returning false.
        TData out = TData::of("untouched");
        const bool ok = a.array->item(c.index, out);
        EXPECT_EQ(ok, c.removed >= 0);
        EXPECT_EQ(out.text, c.removed >= 0 ? "l" + std::to_string(c.removed) : "untouched");
    }
    // The array follows the list as it changes.
    TData d = TData::of("l3");
    // The line input is not joined, so the item itself becomes the new line. The array value was
    // fetched before this and is not fetched again, so the counts below show that it reads the
    // live list.
    list.work(THIStrList::In::add, d);
    EXPECT_EQ(a.array->count(), 4);
    TData out;
    EXPECT_TRUE(a.array->item(TData::of(3), out));
    EXPECT_EQ(out.text, "l3");
}

TEST_F(TextKinds, SortFoldsOnlyAsciiCapitalsToSmallLetters) {
    struct Case {
        Lines in, sorted;
    };
    const Case cases[] = {
        {{"B", "a", "б", "А"}, {"a", "B", "А", "б"}},
        {{"ab", "a", ""}, {"", "a", "ab"}},
        // Folding goes to small letters, so "_" (95) comes before "A" (as "a", 97).
        {{"A", "_"}, {"_", "A"}},
        {{"Zeta", "alpha", "Beta"}, {"alpha", "Beta", "Zeta"}},
        // Code page order: Ё 168, ё 184, Я 223, я 255.
        {{"я", "Я", "ё", "Ё"}, {"Ё", "ё", "Я", "я"}},
    };
    for (const auto& c : cases) {
        std::string text;
        // Ends every line with a break instead of putting breaks between lines. In the second case
        // the last line is empty, and without its own break it would be lost when Strings is
        // split.
        for (const auto& l : c.in) text += l + "\r\n";
        THIStrList list;
        list.Strings = text;
        Recorder changed;
        link(list.changed, changed);
        TData d;
        list.work(THIStrList::In::sort, d);
        EXPECT_EQ(list.lines(), c.sorted);
        // Unlike add, clear and a delete that removes a line, sort does not fire changed.
        EXPECT_TRUE(changed.seen.empty());
    }
}

// ---- load and save with real files

class ListFiles : public TextKinds {
protected:
    // Gives the name in the form the list's FileName and file inputs take; pathOf reaches the same
    // file from the test's side.
    std::string name1251(const std::string& leaf) const { return folder.name1251(leaf); }
    std::filesystem::path pathOf(const std::string& leaf) const { return folder.pathOf(leaf); }
    static std::string bytesOf(const std::filesystem::path& p) {
        // Binary mode keeps CR LF as two bytes, which the exact comparisons rely on.
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Each test gets its own, because the framework builds a new fixture object per test.
    test::TempFolder folder;
};

TEST_F(ListFiles, SaveWritesStoredBytesAndLoadReadsThemBack) {
    const std::string leaf = "избранное.qfv";
    const std::string name = name1251(leaf);

    THIStrList saved;
    // Has no break at the end, an LF inside the second line and an empty third line. The file must
    // gain the final CR LF and keep the other two as they are, or loading would give different
    // lines.
    saved.Strings = "1>CFF0E8E2E5F2\r\nстрока с \nпереводом\r\n\r\nzz";
    saved.FileName = name;
    TData d;
    saved.work(THIStrList::In::save, d);
    EXPECT_EQ(bytesOf(pathOf(leaf)), "1>CFF0E8E2E5F2\r\nстрока с \nпереводом\r\n\r\nzz\r\n");

    THIStrList loaded;
    // Must be gone after the load, which replaces the lines rather than adding to them.
    loaded.Strings = "old";
    Recorder changed;
    link(loaded.changed, changed);
    TData item = TData::of(name);  // the file name from the incoming item
    loaded.work(THIStrList::In::load, item);
    EXPECT_EQ(loaded.lines(), saved.lines());
    EXPECT_EQ(changed.seen.size(), 1u);

    // Saving fewer lines cuts the file to the new length.
    Source file;
    file.answer = TData::of(name);
    THIStrList shorter;
    shorter.Strings = "a";
    link(shorter.file, file);
    // The joined file input supplies the name, as neither FileName nor the item holds one. The
    // file from the first save is much longer, so leftover bytes would show behind "a\r\n".
    shorter.work(THIStrList::In::save, d);
    EXPECT_EQ(bytesOf(pathOf(leaf)), "a\r\n");
}

TEST_F(ListFiles, LoadOfNoFileOrAFolderChangesNothing) {
    std::filesystem::create_directories(pathOf("папка"));
    for (const std::string leaf : {"нет такого.txt", "папка", ""}) {
        // The names are in code page 1251; converting them keeps the trace readable in UTF-8
        // output.
        SCOPED_TRACE(cp1251ToUtf8(leaf));
        THIStrList list;
    list.Strings = "keep";
        // An empty leaf stands for no name at all, so it is passed as empty and not put through
        // the folder helper.
        list.FileName = leaf.empty() ? std::string() : name1251(leaf);
        Recorder changed;
        link(list.changed, changed);
        TData d;
        list.work(THIStrList::In::load, d);
        EXPECT_EQ(list.lines(), Lines{"keep"});
        // A load that fails must not look like a change to the chain behind it.
        EXPECT_TRUE(changed.seen.empty());
    }
}

TEST_F(ListFiles, LoadSplitsTheFileLikeSettextAndSaveToAnImpossiblePathIsSkipped) {
    {
        // The inner block closes the stream, so the bytes are on disk before the list loads them.
        std::ofstream out(pathOf("raw.txt"), std::ios::binary);
        // The zero byte goes in as a one-character string, because a literal would be written only
        // up to it. It ends the text, so "hidden" does not become a line.
        out << "a\rb\nc\r\n" << std::string(1, '\0') << "hidden\r\n";
    }
    THIStrList list;
    list.FileName = name1251("raw.txt");
    TData d;
    list.work(THIStrList::In::load, d);
    EXPECT_EQ(list.lines(), (Lines{"a", "b\nc"}));

    list.FileName = name1251("нет папки/x.txt");
    list.work(THIStrList::In::save, d);
    // Saving does not create the absent parent folder.
    EXPECT_FALSE(std::filesystem::exists(pathOf("нет папки")));
}

// ---- shell open

class WinExec : public TextKinds {
protected:
    // Records outside calls by name, in order, so the tests can compare the targets handed to
    // shellOpen.
    test::RecordingSideEffects effects;
};

// Each open adds a source that outranks the ones before: first the item alone, then FileName over
// the item, then the joined file over both. The recorded order therefore shows which source won
// each time.
TEST_F(WinExec, OpensTheJoinedFileElseTheSettingElseTheItem) {
    THIWinExec exec;
    TData d = TData::of("C:\\from item.htm");
    exec.work(THIWinExec::In::open, d);
    exec.FileName = "http://example.test/";
    TData e = TData::of("ignored");
    exec.work(THIWinExec::In::open, e);
    Source file;
    file.answer = TData::of("http://quotes.test/quote/42");
    link(exec.file, file);
    exec.work(THIWinExec::In::open, e);
    EXPECT_EQ(effects.texts("shellOpen"), (Lines{"C:\\from item.htm", "http://example.test/", "http://quotes.test/quote/42"}));

    // An empty target opens nothing; input 0 is no open.
    file.answer = TData::of("");
    exec.FileName.clear();
    TData empty;
    exec.work(THIWinExec::In::open, empty);
    // This item does hold text and the other two sources are empty, so the input number alone
    // keeps it from being opened.
    exec.work(0, e);
    EXPECT_EQ(effects.calls.size(), 3u);
}

TEST_F(WinExec, WebOnlyOpensNothingButWebAddresses) {
    struct Case {
        std::string target;
        bool opened;
    };
    const Case cases[] = {
        {"http://quotes.test/quote/42", true},
        {"HTTPS://quotes.test/", true},
        {"C:\\Windows\\system32\\calc.exe", false},
        {"file:///C:/temp.htm", false},
        {"\\\\server\\share\\run.exe", false},
        {"http:", false},
        {"http://", false},
        {" http://quotes.test/", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // The record belongs to the fixture and outlives each row, so it is emptied to count this
        // row's calls alone.
        effects.calls.clear();
        THIWinExec exec;
        exec.WebOnly = true;
        TData d = TData::of(c.target);
        exec.work(THIWinExec::In::open, d);
        // An accepted target is passed on exactly as given, capitals in the scheme included.
        EXPECT_EQ(effects.texts("shellOpen"), c.opened ? Lines{c.target} : Lines{});
    }
}

}  // namespace
}  // namespace citrelle
