// Where settings.ini and izbrannoe.qfv live: beside the program, or in the
// user's folder when the program's cannot be written, with the files copied once.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/win/data_folder.h"
#include "tests/support/temp_folder.h"

namespace citrelle {
namespace {

TEST(DataFolder, AWritableProgramFolderKeepsTheFiles) {
    test::TempFolder program, user;
    EXPECT_EQ(chooseDataFolder(program.name1251() + "\\", user.name1251("Citrelle\\"), true), program.name1251() + "\\");
    EXPECT_FALSE(std::filesystem::exists(user.pathOf("Citrelle")));
}

TEST(DataFolder, AReadOnlyProgramFolderMovesToTheUsersFolderCopyingOnce) {
    test::TempFolder program, user;
    std::ofstream(program.pathOf("settings.ini"), std::ios::binary) << "[program]\r\ntraffik_all=5\r\n";
    std::ofstream(program.pathOf("izbrannoe.qfv"), std::ios::binary) << "1>41\r\n";
    const std::string userFolder = user.name1251("Citrelle") + "\\";

    EXPECT_EQ(chooseDataFolder(program.name1251() + "\\", userFolder, false), userFolder);
    EXPECT_EQ(test::fileContent(user.path() / "Citrelle" / "izbrannoe.qfv"), "1>41\r\n");
    EXPECT_EQ(test::fileContent(user.path() / "Citrelle" / "settings.ini"), "[program]\r\ntraffik_all=5\r\n");

    // What the user changed since stays: the copy is made once.
    std::ofstream(user.path() / "Citrelle" / "izbrannoe.qfv", std::ios::binary) << "1>41\r\n2>42\r\n";
    EXPECT_EQ(chooseDataFolder(program.name1251() + "\\", userFolder, false), userFolder);
    EXPECT_EQ(test::fileContent(user.path() / "Citrelle" / "izbrannoe.qfv"), "1>41\r\n2>42\r\n");
}

TEST(DataFolder, WritableIsTriedNotGuessed) {
    test::TempFolder folder;
    EXPECT_TRUE(folderWritable(folder.name1251() + "\\"));
    // A file where a folder should be: nothing can be made below it.
    std::ofstream(folder.pathOf("plain-file")) << "x";
    EXPECT_FALSE(folderWritable(folder.name1251("plain-file") + "\\"));
    EXPECT_FALSE(folderWritable(folder.name1251("missing") + "\\"));
    // The probe leaves nothing behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(DataFolder, TheUsersFolderIsCitrelleInApplicationData) {
    const std::string folder = userDataFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.ends_with("\\Citrelle\\"));
}

}  // namespace
}  // namespace citrelle
