// The fault log: what the engine writes to it, the form of an entry, and the
// rotating log file with its bound.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "core/container.h"
#include "core/diagnostic_log.h"
#include "core/element.h"
#include "tests/support/log_capture.h"

namespace citrelle {
namespace {

// Provokes faults and checks the entries they leave, then checks the file that entries are kept
// in. The FaultLog tests run with the engine on and capture entries in memory, while they build
// loops, address ports that nothing handles, record exceptions and write from several threads. The
// LogFile tests drive the rotating sink over real files in a temporary folder, and the last one
// joins it to the engine's log. The engine is shared between tests, so the fixture resets it
// before and after each one, and a test that swaps the log's sink must put the earlier one back.
class FaultLog : public ::testing::Test {
protected:
    void SetUp() override {
        engine().reset();
        engine().start();
    }
    void TearDown() override { engine().reset(); }

    test::LogCapture log;
    // Refers to the list inside the capture, so it must be declared after log, and it is empty
    // again after log.clear().
    const std::vector<std::string>& lines = log.lines();
};

// Passes what reaches its input straight on, and answers reads by reading on.
class Relay : public Element {
public:
    Output out;
    DataInput source;
    void work(std::uint16_t, TData& d) override { fire(out, d); }
    void get(std::uint16_t, TData& o) override { read(source, o); }
};

TEST_F(FaultLog, ALoopCutIsLoggedOnceForItsPlace) {
    Relay a;
    // Joined to its own input 2, so each firing goes one level deeper until the engine cuts it.
    // The number 2 must then appear in the entry's place.
    link(a.out, a, 2);
    fireInt(a.out, 1);
    fireInt(a.out, 1);  // the same loop again adds nothing
    EXPECT_TRUE(engine().overflowed());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[work input 2 of "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Relay]"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("loop cut"), std::string::npos) << lines[0];

    Relay b;
    link(b.source, b, 1);  // a data input that reads itself
    TData v;
    read(b.source, v);
    // The reading loop is at another place than the firing loop, so it adds a second entry.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("[data output 1 of "), std::string::npos) << lines[1];
    // The depth must be back at zero after a cut, or later chains would start closer to the limit.
    EXPECT_EQ(engine().depth, 0);
}

// A child with one input and no data outputs.
class OnePort : public Container {
public:
    OnePort() : Container(1, 0) {}
};

TEST_F(FaultLog, APortNoKindHandlesIsLogged) {
    Element plain;
    // The host is made with no ports of its own, yet its input 0 is no fault at the end of this
    // test: the child's ports decide what is handled.
    MultiElement host(0, 0);
    host.create<OnePort>();
    struct Case {
        const char* name;
        // A reference, because a copy into Element would cut the host down to its base class and
        // the entry would name the wrong kind.
        Element& target;
        bool isRead;
        std::uint16_t port;
        const char* place;
    };
    const Case cases[] = {
        {"work input of a kind without inputs", plain, false, 3, "[work input 3 of Element]"},
        {"data output of a kind without outputs", plain, true, 0, "[data output 0 of Element]"},
        {"host input past the child's inputs", host, false, 1, "[work input 1 of MultiElement]"},
        {"host data output past the child's", host, true, 0, "[data output 0 of MultiElement]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        if (c.isRead) {
            DataInput in;
            link(in, c.target, c.port);
            // Starts as 7 so that a Break afterwards can only come from the read.
            TData v = TData::of(7);
            read(in, v);
            EXPECT_TRUE(v.isBreak());
        } else {
            Output out;
            link(out, c.target, c.port);
            fireInt(out, 1);
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.place), std::string::npos) << lines[0];
    }
    // A port the child has is no fault, even with nothing joined inside.
    log.clear();
    Output in0;
    link(in0, host, 0);
    fireInt(in0, 1);
    EXPECT_TRUE(lines.empty());
}

template <int N>
class Sized : public Element {};

// The log names a kind by its class, without the program's namespace; a name the
// program cannot make readable (a template, a class local to a function) still
// names the class.
TEST(KindName, NamesTheClassWithoutTheProgramsNamespace) {
    class Local : public Element {};
    const Element plain;
    const MultiElement host(0, 0);
    const Relay relay;
    const Sized<3> sized;
    const Local local;
    struct Case {
        const char* name;
        const Element& kind;
        const char* exact;     // or null
        const char* contains;  // when not exact
    };
    const Case cases[] = {
        {"in the namespace", plain, "Element", nullptr},
        {"another in the namespace", host, "MultiElement", nullptr},
        {"in an anonymous namespace", relay, "(anonymous namespace)::Relay", nullptr},
        {"a template", sized, nullptr, "Sized"},
        {"local to a function", local, nullptr, "Local"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = kindName(c.kind);
        // How a template or a class local to a function is spelled depends on the compiler, so for
        // these only the class name is looked for.
        if (c.exact) EXPECT_EQ(name, c.exact);
        else EXPECT_NE(name.find(c.contains), std::string::npos) << name;
    }
}

TEST_F(FaultLog, AnEntryIsOneTimedLineWithThePlace) {
    // Each line-end character becomes one space: the two in the place give "place  one" with two
    // spaces, the one in the text gives "line one". The long run of x tests the bound on the
    // entry's size.
    engine().log().record("place\r\none", std::string("line\none ") + std::string(5000, 'x'));
    ASSERT_EQ(lines.size(), 1u);
    const std::string& e = lines[0];
    EXPECT_TRUE(std::regex_search(e, std::regex(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} UTC \[place  one\] line one x)")))
        << e.substr(0, 80);
    // The first line-end character is the second byte from the end, so there is none inside the
    // entry.
    EXPECT_EQ(e.find_first_of("\r\n"), e.size() - 2);
    EXPECT_TRUE(e.ends_with("\r\n"));
    EXPECT_LE(e.size(), DiagnosticLog::kMaxText * 3);
}

TEST_F(FaultLog, ExceptionsAreLoggedWithWhatTheySay) {
    struct Case {
        std::exception_ptr error;
        const char* text;
    };
    // The int is not a std::exception and has no message to ask for, so a fixed text must stand in
    // the entry.
    const Case cases[] = {
        {std::make_exception_ptr(std::runtime_error("disk gone")), "exception stopped here: disk gone"},
        {std::make_exception_ptr(42), "an exception of an unknown type"},
    };
    for (const auto& c : cases) {
        log.clear();
        engine().log().recordException("worker", c.error);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(std::string("[worker] ") + c.text), std::string::npos) << lines[0];
    }
}

TEST_F(FaultLog, WritersOnManyThreadsGiveWholeLines) {
    constexpr int kThreads = 4, kEach = 200;
    // The count belongs to the engine's log and may already include entries of earlier tests, so
    // only the difference is compared.
    const std::size_t before = engine().log().count();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) engine().log().record("thread " + std::to_string(t), "entry");
        });
    }
    // The lines may be read only after every writer has ended.
    for (auto& thread : threads) thread.join();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_EQ(engine().log().count() - before, lines.size());
    // Each line must end with its own text and line end, which entries mixed into one another
    // would break.
    for (const auto& line : lines) EXPECT_TRUE(line.ends_with("] entry\r\n")) << line;
}

// The file operations on the real file system, in a folder of the test's own.
class DiskFiles : public LogFiles {
public:
    std::uint64_t size(const std::string& name) override {
        std::error_code ec;
        const auto n = std::filesystem::file_size(name, ec);
        // A file that is missing or cannot be asked counts as empty instead of raising an
        // exception.
        return ec ? 0 : n;
    }
    bool append(const std::string& name, std::string_view bytes) override {
        // Appending creates the file when it is missing. Binary mode keeps "\r\n" as two bytes on
        // Windows too, so the sizes add up.
        std::ofstream f(name, std::ios::binary | std::ios::app);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return bool(f);
    }
    bool replace(const std::string& from, const std::string& to) override {
        std::error_code ec;
        // The rename takes the place of a file already at the target, which is how an older log
        // gives way to the next.
        std::filesystem::rename(from, to, ec);
        return !ec;
    }
};

class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture's address in the name keeps fixtures that live at the same time in one
        // process apart.
        folder_ = std::filesystem::temp_directory_path() /
                  ("citrelle-log-test-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(folder_);
        name = (folder_ / "citrelle.log").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    static std::string contents(const std::string& file) {
        std::ifstream f(file, std::ios::binary);
        // A file that cannot be opened gives an empty text here, not an error.
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    std::size_t filesInFolder() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder_),
                                                      std::filesystem::directory_iterator()));
    }

    std::string name;

private:
    std::filesystem::path folder_;
};

TEST_F(LogFile, GrowsToItsLimitThenKeepsOneOlderFile) {
    constexpr std::uint64_t kLimit = 1000;
    RotatingFileSink sink(std::make_unique<DiskFiles>(), name, kLimit);
    auto entry = [](int i) {
        std::string e = "entry " + std::to_string(i) + " ";
        e.resize(98, '.');
        return e + "\r\n";  // 100 bytes
    };
    for (int i = 0; i < 10; ++i) sink.write(entry(i));
    EXPECT_EQ(contents(name).size(), kLimit);  // exactly full: no rotation yet
    EXPECT_FALSE(std::filesystem::exists(sink.olderName()));

    // Ten entries of 100 bytes fill the limit of 1000. The eleventh would pass it, so the full
    // file becomes the older one and entry 10 starts a new file.
    sink.write(entry(10));
    EXPECT_EQ(contents(name), entry(10));
    EXPECT_EQ(contents(sink.olderName()).substr(0, 100), entry(0));

    // Every tenth entry starts a new file: the last change comes before entry 90, so the older
    // file holds entries 80 to 89 and the current one 90 to 94. Those before 80 are gone.
    for (int i = 11; i < 95; ++i) sink.write(entry(i));
    const std::string current = contents(name), older = contents(sink.olderName());
    EXPECT_LE(current.size(), kLimit);
    EXPECT_LE(older.size(), kLimit);
    EXPECT_EQ(filesInFolder(), 2u);
    // The newest entries, in order, across the two files.
    EXPECT_EQ(older.substr(0, 100), entry(80));
    EXPECT_TRUE(current.ends_with(entry(94)));
}

TEST_F(LogFile, TheProgramLogWritesThroughTheSink) {
    auto previous = engine().log().setSink(std::make_unique<RotatingFileSink>(std::make_unique<DiskFiles>(), name));
    engine().log().record("test", "written to the file");
    // The file sink comes back as the result and is dropped at once, so the next entry goes to the
    // earlier sink and must not appear in the file.
    engine().log().setSink(std::move(previous));
    engine().log().record("test", "after the file was taken away");
    const std::string text = contents(name);
    EXPECT_NE(text.find("[test] written to the file\r\n"), std::string::npos);
    EXPECT_EQ(text.find("taken away"), std::string::npos);
}

}  // namespace
}  // namespace citrelle
