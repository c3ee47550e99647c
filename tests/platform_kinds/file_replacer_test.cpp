// A file replaced off the GUI thread: the last bytes handed over are the ones
// that stay, its folder is made, and nothing is left beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/win/file_replacer.h"
#include "tests/support/temp_folder.h"

namespace citrelle {
namespace {

TEST(FileReplacer, TheLastBytesHandedOverAreTheFileOnceTheReplacerGoes) {
    test::TempFolder folder;
    const std::string name = folder.name1251("cache\\quotes.txt");
    {
        FileReplacer file(name, TransferLine::make());
        for (int i = 0; i < 50; ++i) file.replace("version " + std::to_string(i));
    }
    EXPECT_EQ(test::fileContent(folder.pathOf("cache\\quotes.txt")), "version 49");
    EXPECT_FALSE(std::filesystem::exists(folder.pathOf("cache\\quotes.txt.part")));
}

TEST(FileReplacer, WaitReturnsOnceWhatWasHandedOverIsWritten) {
    test::TempFolder folder;
    const std::string name = folder.name1251("quotes.txt");
    FileReplacer file(name, TransferLine::make());
    for (const std::string bytes : {"first", "second"}) {
        file.replace(bytes);
        file.wait();
        EXPECT_EQ(test::fileContent(folder.pathOf("quotes.txt")), bytes);
    }
}

TEST(FileReplacer, WithoutALineTheFileIsWrittenAtOnce) {
    test::TempFolder folder;
    FileReplacer file(folder.name1251("quotes.txt"), nullptr);
    file.replace("at once");
    EXPECT_EQ(test::fileContent(folder.pathOf("quotes.txt")), "at once");
}

}  // namespace
}  // namespace citrelle
