// The file-name split of the save dialog's answer: the last '.' of the whole
// path starts the extension, wherever it is.
#include <gtest/gtest.h>

#include <string>

#include "core/kinds/file_part.h"
#include "tests/support/elements.h"
#include "tests/support/engine_fixture.h"

namespace citrelle {
namespace {

using test::Recorder;

// Fires a file name into the part under test and reads the answers back from one shared log. The
// three recorders append "name:value" to `order`, so a comparison checks both the values and the
// sequence of firing. SetUp joins the trigger to the part, and split() joins the outputs before
// firing, since the log must be connected by then.
class FilePart : public test::EngineTest {
protected:
    void split(TData item) {
        link(part.path, path);
        link(part.name, name);
        link(part.extension, extension);
        fire(trigger, item);
    }
    void SetUp() override {
        EngineTest::SetUp();
        link(trigger, part);
    }

    Output trigger;
    THIFilePart part;
    std::vector<std::string> order;
    Recorder path{"path", &order}, name{"name", &order}, extension{"extension", &order};
};

TEST_F(FilePart, FiresPathNameAndExtensionInOrder) {
    const struct {
        std::string file;
        bool dropDot;
        std::string path, name, extension;
    } cases[] = {
        {"C:\\q\\quote", true, "C:\\q\\", "quote", ""},
        {"C:\\q\\quote.html", true, "C:\\q\\", "quote.html", "html"},
        {"C:\\q\\quote.html", false, "C:\\q\\", "quote.html", ".html"},
        {"C:\\q.v\\quote", true, "C:\\q.v\\", "quote", "v\\quote"},
        {"C:quote.htm", true, "C:", "quote.htm", "htm"},
        {"quote", true, "", "quote", ""},
        {"C:\\q\\quote.", true, "C:\\q\\", "quote.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        order.clear();
        part.DropDot = c.dropDot;
        split(TData::of(c.file));
        EXPECT_EQ(order, (std::vector<std::string>{"path:" + c.path, "name:" + c.name, "extension:" + c.extension}));
    }
}

TEST_F(FilePart, AnEmptyNameFiresNothing) {
    // The log is not cleared between the two calls, so one check covers both.
    split(TData::of(""));
    split(TData::null());
    EXPECT_TRUE(order.empty());
}

TEST_F(FilePart, AJoinedFileInputWinsOverTheItem) {
    test::Source file(TData::of("D:\\a.b"));
    link(part.file, file);
    // Without the joined input this item would log "other" as the name and an empty extension.
    split(TData::of("C:\\other"));
    EXPECT_EQ(order, (std::vector<std::string>{"path:D:\\", "name:a.b", "extension:.b"}));
}

}  // namespace
}  // namespace citrelle
