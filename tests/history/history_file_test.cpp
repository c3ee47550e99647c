// The history file: records appended and read back, a quote shown again, the
// bound and the compaction, a torn end, damage, and the file's place taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "history/history_file.h"
#include "history/std_history_files.h"
#include "tests/support/temp_folder.h"

namespace citrelle {
namespace {

using test::fileContent;
using test::TempFolder;

// Number, time and source are fixed by the arguments and defaults, so two calls with the same
// number give equal entries. An empty text cannot be asked for here: it is replaced by one built
// from the number.
HistoryEntry quote(std::string number, std::string text = "", std::int64_t at = 1765807500) {
    if (text.empty()) text = "Quote " + number + "\r\nsecond line";
    // The text above was built from the number before the number is moved away here.
    return {std::move(number), std::move(text), at, 1};
}

// Entries without a number are shown by their text in angle brackets, so that a list of numbers
// can still tell them apart.
std::vector<std::string> numbers(const std::vector<HistoryEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.number.empty() ? "<" + e.text + ">" : e.number);
    return out;
}

// Replaces the whole file. Binary mode keeps CR LF and zero bytes as given, and the temporary
// stream is closed when the statement ends, so the next reader sees everything.
void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// The order of the members matters: files takes its path from folder, so folder has to be
// constructed first.
class HistoryFileTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return folder.path() / "history.bin"; }
    TempFolder folder;
    StdHistoryFiles files{folder.path() / "history.bin"};
};

TEST(HistoryChecksum, IsTheCrc32OfZlib) {
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc32(""), 0u);
    // Taken eight bytes a step and the rest one a time alike.
    const std::string text = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(crc32(text), 0x414FA339u);
    // The second argument is the checksum so far, so a text can be summed in parts. Here 5 bytes
    // and then the other 38 give the same value as all 43 at once.
    EXPECT_EQ(crc32(text.substr(5), crc32(text.substr(0, 5))), 0x414FA339u);
}

TEST_F(HistoryFileTest, RecordsReadBackNewestFirstWithEveryField) {
    HistoryRecorder history(files, 100);
    // The length of 27 is spelled out because the text holds a zero byte, at which a plain literal
    // would end after "Zero ".
    const HistoryEntry first{"412461", std::string("Zero \0 byte, CR LF\r\nand \xC0\xE1\xE2", 27), 1765807500, 0};
    const HistoryEntry second{"", "A quote without a number", 1765807600, 2};
    ASSERT_TRUE(history.record(first));
    ASSERT_TRUE(history.record(second));
    EXPECT_EQ(history.entries(), (std::vector<HistoryEntry>{second, first}));
    // Another recorder (the next run) reads the same.
    HistoryRecorder again(files, 100);
    // The new recorder was given nothing by the first one, so what it returns must come from the
    // file.
    EXPECT_EQ(again.entries(), (std::vector<HistoryEntry>{second, first}));
    EXPECT_TRUE(files.faults.empty());
}

TEST_F(HistoryFileTest, AQuoteShownAgainMovesToTheTopOnce) {
    HistoryRecorder history(files, 100);
    // Recording 1, 2, 3, 2 leaves 2, 3, 1. The unnumbered quote then goes on top, 4 goes above it,
    // and its second showing lifts it over 4 again.
    for (const char* n : {"1", "2", "3", "2"}) history.record(quote(n));
    history.record(quote("", "no number"));
    history.record(quote("4"));
    history.record(quote("", "no number"));
    EXPECT_EQ(numbers(history.entries()), (std::vector<std::string>{"<no number>", "4", "2", "3", "1"}));
}

TEST_F(HistoryFileTest, EntriesAreBoundAndTheFileCompactedAtTwiceTheBound) {
    HistoryRecorder history(files, 3);
    for (int i = 1; i <= 5; ++i) history.record(quote(std::to_string(i)));
    // The file may hold more records than the bound of 3; entries leaves the older ones out.
    // Rewriting starts at twice the bound, here 6, so that not every new quote costs a rewrite.
    EXPECT_EQ(history.records(), 5u);
    EXPECT_EQ(numbers(history.entries()), (std::vector<std::string>{"5", "4", "3"}));
    const auto before = std::filesystem::file_size(file());
    history.record(quote("6"));
    // Six records: rewritten with the newest three.
    EXPECT_EQ(history.records(), 3u);
    EXPECT_LT(std::filesystem::file_size(file()), before);
    EXPECT_EQ(HistoryFile::scan(fileContent(file())).records, 3u);
    EXPECT_EQ(numbers(history.entries()), (std::vector<std::string>{"6", "5", "4"}));
    // The rewrite must not leave its partial file behind.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "history.bin.part"));
}

TEST_F(HistoryFileTest, CompactionKeepsQuotesNotRecordsWhenQuotesRepeat) {
    HistoryRecorder history(files, 2);
    // The fourth record reaches twice the bound of 2. The file then holds both quotes twice, and
    // the rewrite keeps one record of each.
    for (const char* n : {"1", "2", "1", "2"}) history.record(quote(n));
    EXPECT_EQ(numbers(history.entries()), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(history.records(), 2u);
}

// An open view holds the file (mapped, on Windows, where it cannot be replaced then).
TEST_F(HistoryFileTest, CompactionWaitsForTheViewToLetGoOfTheFile) {
    HistoryRecorder history(files, 2);
    history.record(quote("1"));
    {
        // The listing lives until the closing brace and holds the file that long. Four records are
        // due for compaction, but the count stays at 4.
        const HistoryListing open = history.listing();
        for (const char* n : {"2", "3", "4"}) history.record(quote(n));
        EXPECT_EQ(history.records(), 4u);
    }
    // The fifth record catches up on the rewrite. This works only if the limit is tested as
    // reached or passed, not as exactly equal to 4.
    history.record(quote("5"));
    EXPECT_EQ(history.records(), 2u);
    EXPECT_EQ(numbers(history.entries()), (std::vector<std::string>{"5", "4"}));
}

TEST_F(HistoryFileTest, ATornLastRecordIsDroppedAndTheNextRecordIsClean) {
    {
        HistoryRecorder history(files, 100);
        history.record(quote("1"));
        history.record(quote("2"));
    }
    const std::string whole = fileContent(file());
    // Building the same quote again gives the length of the last record, and so the place where it
    // starts in the file.
    const std::size_t last = HistoryFile::record(quote("2"))->size();
    // Cut anywhere in the last record, or its body overwritten by zeros a crash left.
    std::vector<std::string> torn;
    // The number of bytes of the last record that are kept, from a single one to all but one.
    for (std::size_t cut : {std::size_t{1}, std::size_t{5}, std::size_t{9}, last - 1})
        torn.push_back(whole.substr(0, whole.size() - last + cut));
    torn.push_back(whole.substr(0, whole.size() - 4) + std::string(4, '\0'));
    for (const std::string& bytes : torn) {
        SCOPED_TRACE(bytes.size());
        writeFile(file(), bytes);
        StdHistoryFiles fresh(file());
        HistoryRecorder history(fresh, 100);
        EXPECT_EQ(numbers(history.entries()), (std::vector<std::string>{"1"}));
        ASSERT_TRUE(history.record(quote("3")));
        EXPECT_EQ(numbers(history.entries()), (std::vector<std::string>{"3", "1"}));
        // The torn bytes must be gone before the new record is appended. Left in place, they would
        // be damage in the middle of the file.
        EXPECT_EQ(HistoryFile::scan(fileContent(file())).torn, false);
        // A torn end is an expected outcome of a crash and is not logged as a fault.
        EXPECT_TRUE(fresh.faults.empty());
    }
}

TEST_F(HistoryFileTest, ATornHeaderIsAFileThatWasBeingMade) {
    // Seven bytes of the header and nothing else: taken as an empty history, without a fault.
    writeFile(file(), std::string(HistoryFile::kHeader.substr(0, 7)));
    HistoryRecorder history(files, 100);
    EXPECT_TRUE(history.entries().empty());
    ASSERT_TRUE(history.record(quote("1")));
    EXPECT_EQ(numbers(history.entries()), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(files.faults.empty());
}

TEST_F(HistoryFileTest, ADamagedFileIsLoggedAndTheHistoryStartsAfresh) {
    std::string good;
    {
        HistoryRecorder history(files, 100);
        history.record(quote("1"));
        history.record(quote("2"));
        good = fileContent(file());
    }
    std::string flipped = good;
    // Changes one bit and no length, so the record still ends where the next one begins. A bad
    // record with another after it cannot be a torn end, so the whole file is discarded.
    flipped[HistoryFile::kHeader.size() + HistoryFile::kRecordHead + 12] ^= 0x20;  // the first record's text
    std::string huge = good;
    huge[HistoryFile::kHeader.size() + 4] = '\x7F';  // a length past the largest record
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"zero bytes", std::string(4096, '\0')},
        {"another file", "42>6162630D0A\r\n"},
        {"a damaged record before the last", flipped},
        {"a record too long", huge},
        {"garbage after the records", good + "garbage that is no record at all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Found by the view opening, and by the first record of a run.
        for (const bool viewFirst : {true, false}) {
            // Written again for each order, since the pass before has replaced the damaged file.
            writeFile(file(), c.bytes);
            StdHistoryFiles fresh(file());
            HistoryRecorder history(fresh, 100);
            // Opening the view already removes the file and logs the fault. The record after it
            // then starts a new file without a second fault, so both orders end with exactly one.
            if (viewFirst) {
                EXPECT_TRUE(history.entries().empty());
                EXPECT_FALSE(std::filesystem::exists(file()));
            }
            ASSERT_TRUE(history.record(quote("7")));
            EXPECT_EQ(numbers(history.entries()), (std::vector<std::string>{"7"}));
            ASSERT_EQ(fresh.faults.size(), 1u);
            EXPECT_NE(fresh.faults[0].find("discarded"), std::string::npos) << fresh.faults[0];
        }
    }
}

TEST_F(HistoryFileTest, AFileLargerThanAnyBoundIsDiscardedUnread) {
    {
        std::ofstream out(file(), std::ios::binary);
        out << HistoryFile::kHeader;
    }
    // One byte over the limit. The message checked below names the size, not damaged content.
    std::filesystem::resize_file(file(), HistoryFile::kMaxFileBytes + 1);
    for (const bool viewFirst : {true, false}) {
        StdHistoryFiles fresh(file());
        HistoryRecorder history(fresh, 100);
        if (viewFirst) {
            EXPECT_TRUE(history.entries().empty());
        }
        ASSERT_TRUE(history.record(quote("1")));
        // Nothing of the large file is left: only a header and the one record.
        EXPECT_EQ(std::filesystem::file_size(file()), HistoryFile::kHeader.size() + HistoryFile::record(quote("1"))->size());
        ASSERT_EQ(fresh.faults.size(), 1u);
        EXPECT_NE(fresh.faults[0].find("larger than"), std::string::npos);
        // Grown again for the second pass, where the record and not the view meets the large file.
        std::filesystem::resize_file(file(), HistoryFile::kMaxFileBytes + 1);
    }
}

TEST_F(HistoryFileTest, SizeZeroRemovesTheFileAndRecordsNothing) {
    HistoryRecorder history(files, 100);
    history.record(quote("1"));
    ASSERT_TRUE(std::filesystem::exists(file()));
    // The file goes at once, without waiting for the next quote, and later quotes do not bring it
    // back.
    history.setBound(0);
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_FALSE(history.record(quote("2")));
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_TRUE(history.entries().empty());
}

TEST_F(HistoryFileTest, AFolderInTheFilesPlaceIsLeftAlone) {
    std::filesystem::create_directory(file());
    std::ofstream(file() / "inside.txt") << "kept";
    HistoryRecorder history(files, 100);
    // Recording fails and a fault is logged, but the folder and what it holds must survive.
    EXPECT_FALSE(history.record(quote("1")));
    EXPECT_TRUE(history.entries().empty());
    EXPECT_EQ(fileContent(file() / "inside.txt"), "kept");
    EXPECT_FALSE(files.faults.empty());
}

TEST_F(HistoryFileTest, QuotesTheFileCannotHoldAreNotRecorded) {
    HistoryRecorder history(files, 100);
    // Refused in turn: an empty text, a text that alone takes the largest body, and a number one
    // digit too long.
    EXPECT_FALSE(history.record({"1", "", 0, 1}));
    EXPECT_FALSE(history.record({"1", std::string(HistoryFile::kMaxBody, 'x'), 0, 1}));
    EXPECT_FALSE(history.record({std::string(HistoryFile::kMaxNumberDigits + 1, '9'), "text", 0, 1}));
    EXPECT_TRUE(history.entries().empty());
}

TEST_F(HistoryFileTest, TheFirstRecordWalksAFileLargerThanOnePiece) {
    {
        HistoryRecorder history(files, 100000);
        for (int i = 0; i < 300; ++i) history.record(quote(std::to_string(i), std::string(1000, 'a')));
    }
    ASSERT_GT(std::filesystem::file_size(file()), HistoryRecorder::kScanPiece * 4);
    // A new recorder does not know how many records the file has and must walk it in pieces before
    // it appends: 300 found and one added make 301. The bound of 100000 keeps compaction out of
    // the way.
    HistoryRecorder history(files, 100000);
    history.record(quote("x"));
    EXPECT_EQ(history.records(), 301u);
    EXPECT_TRUE(files.faults.empty());
}

}  // namespace
}  // namespace citrelle
