// The in-memory and file byte streams.
#include <gtest/gtest.h>


#include "core/streams.h"
#include "tests/support/temp_folder.h"

namespace citrelle {
namespace {

// Checks one contract on a stream in memory and on a stream over a file: reads and writes share a
// position, a read near the end returns a short count, a seek past the end stops at the end, and a
// write overwrites and then extends. The file tests get a temporary folder from their fixture and
// reopen the same file in different modes to see what the earlier stream left. readAll rewinds
// first and trims its buffer to the count read, so it leaves the stream at its end, where the next
// write appends.
std::string readAll(ByteStream& s) {
    s.seek(0);
    std::string out(s.size(), '\0');
    out.resize(s.read(out.data(), out.size()));
    return out;
}

TEST(MemoryStreamTest, ReadsWritesAndSeeksWithinItsBytes) {
    MemoryStream s("hello");
    EXPECT_EQ(s.size(), 5u);
    EXPECT_EQ(s.position(), 0u);

    char buf[8] = {};
    EXPECT_EQ(s.read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "hel");
    EXPECT_EQ(s.read(buf, 8), 2u);
    EXPECT_EQ(s.read(buf, 8), 0u);

    s.seek(100);  // clamped to the end
    EXPECT_EQ(s.position(), 5u);
    s.seek(3);
    EXPECT_EQ(s.write("p!!", 3), 3u);  // overwrites and extends
    EXPECT_EQ(s.bytes(), "help!!");
    EXPECT_EQ(s.position(), 6u);

    s.clear();
    EXPECT_EQ(s.size(), 0u);
    EXPECT_EQ(s.read(buf, 1), 0u);
}

struct FileStreamTest : ::testing::Test {
    test::TempFolder folder;
    // The file's name as program text: the folder's name is ASCII.
    std::string name(const std::string& leaf) const { return folder.name1251(leaf); }
};

TEST_F(FileStreamTest, CreateWriteReadBackAndUpdate) {
    const std::string file = name("data.bin");
    {
        auto s = FileStream::open(file, FileStream::Mode::Create);
        ASSERT_TRUE(s);
        // The length 7 is given because a plain literal would end at the zero byte, after "one".
        const std::string bytes("one\0two", 7);
        EXPECT_EQ(s->write(bytes.data(), bytes.size()), 7u);
        EXPECT_EQ(s->size(), 7u);
        EXPECT_EQ(readAll(*s), bytes);
        EXPECT_EQ(s->position(), 7u);
        // Writing after reading needs no help from the caller.
        EXPECT_EQ(s->write("!", 1), 1u);
        EXPECT_EQ(s->size(), 8u);
    }  // closed here
    {
        auto s = FileStream::open(file, FileStream::Mode::Update);
        ASSERT_TRUE(s);
        // Offset 4 is just behind the zero byte. "TWO" covers bytes 4 to 6, so the next read
        // starts at 7, where the "!" stands.
        s->seek(4);
        s->write("TWO", 3);
        char c;
        EXPECT_EQ(s->read(&c, 1), 1u);
        EXPECT_EQ(c, '!');
    }
    auto s = FileStream::open(file, FileStream::Mode::Read);
    ASSERT_TRUE(s);
    EXPECT_EQ(readAll(*s), std::string("one\0TWO!", 8));
    EXPECT_EQ(s->write("x", 1), 0u);  // read only
    s->seek(100);
    EXPECT_EQ(s->position(), 8u);
}

TEST_F(FileStreamTest, MissingFilesAndFoldersDoNotOpen) {
    EXPECT_FALSE(FileStream::open(name("missing.htm"), FileStream::Mode::Read));
    EXPECT_FALSE(FileStream::open(name("missing.htm"), FileStream::Mode::Update));
    EXPECT_FALSE(FileStream::open(folder.name1251(), FileStream::Mode::Read));
    // Create makes a missing file but not a missing folder.
    EXPECT_FALSE(FileStream::open(name("no-such-folder/file.txt"), FileStream::Mode::Create));
}

TEST_F(FileStreamTest, OpensByACyrillicName) {
    const std::string file = name("избранное.qfv");  // Windows-1251 bytes
    {
        auto s = FileStream::open(file, FileStream::Mode::Create);
        ASSERT_TRUE(s);
        s->write("цитата", 6);
    }
    auto s = FileStream::open(file, FileStream::Mode::Read);
    ASSERT_TRUE(s);
    EXPECT_EQ(readAll(*s), "цитата");
    EXPECT_EQ(s->size(), 6u);
}

}  // namespace
}  // namespace citrelle
