// A save of the favourites replaces the file in one step: a reader at any
// moment, and a writer killed at any moment, find the old file or the new
// one, never a cut one.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "core/win/file_io.h"
#include "core/win/handles.h"
#include "tests/support/temp_folder.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {

constexpr wchar_t kWriterVariable[] = L"CITRELLE_TEST_SAVE_WRITER";

// Two whole favourites files of different sizes, so that a cut one is neither.
std::string wholeFile(char fill, int lines) {
    std::string bytes;
    for (int i = 0; i < lines; ++i) bytes += std::to_string(i) + ">" + std::string(200, fill) + "\r\n";
    return bytes;
}
const std::string kOld = wholeFile('A', 20000);
const std::string kNew = wholeFile('B', 15000);

// The file as another program sees it while it is being saved; the reader
// lets the writer replace the file under it.
std::string readWhileSaved(const std::filesystem::path& file) {
    const HANDLE h = CreateFileW(file.wstring().c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "(no file)";
    std::string bytes;
    char buffer[1 << 16];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(h);
    return bytes;
}

// Run as a child program by the test below: saves the two files in turn
// until it is killed (or gives up after a while), after marking its first
// save. A save refused while the test reads the file is tried again by the
// next one.
TEST(FavouritesSaveWriter, SavesUntilKilled) {
    wchar_t target[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(kWriterVariable, target, MAX_PATH)) GTEST_SKIP() << "run by AtomicSave only";
    const std::string file = narrow(target);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int saved = 0; std::chrono::steady_clock::now() < until;) {
        if (!replaceWholeFile(file, saved % 2 ? kOld : kNew)) continue;
        if (saved++ == 0) std::ofstream(std::filesystem::path(std::wstring(target) + L".started")) << "1";
    }
}

TEST(AtomicSave, AWriterSeenOrKilledMidSaveLeavesAWholeFile) {
    test::TempFolder folder;
    const std::filesystem::path file = folder.pathOf("izbrannoe.qfv");
    std::ofstream(file, std::ios::binary) << kOld;
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    SetEnvironmentVariableW(kWriterVariable, file.wstring().c_str());
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove(file.wstring() + L".started");
        test::ChildProcess writer(L"\"" + std::wstring(self) + L"\" --gtest_filter=FavouritesSaveWriter.*");
        ASSERT_TRUE(writer.started());
        // A failed check below leaves no writer behind.
        const std::unique_ptr<void, void (*)(void*)> killer(writer.handle(), [](void* h) { TerminateProcess(h, 9); });
        ASSERT_TRUE(test::pumpUntil([&] { return std::filesystem::exists(file.wstring() + L".started"); }, 20000));
        // Whenever another program looks, and wherever the kill falls, the file is whole.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100 + 37 * round);
        while (std::chrono::steady_clock::now() < until) {
            const std::string seen = readWhileSaved(file);
            ASSERT_TRUE(seen == kOld || seen == kNew) << "a cut file of " << seen.size() << " bytes, seen";
            // Room for the writer to replace the file between two reads.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        TerminateProcess(writer.handle(), 9);
        ASSERT_NE(writer.waitForExit(10000), static_cast<DWORD>(STILL_ACTIVE));
        const std::string found = test::fileContent(file);
        EXPECT_TRUE(found == kOld || found == kNew) << "a cut file of " << found.size() << " bytes";
    }
    SetEnvironmentVariableW(kWriterVariable, nullptr);
}

TEST(AtomicSave, AFailedSaveLeavesTheOldFile) {
    test::TempFolder folder;
    const std::filesystem::path file = folder.pathOf("izbrannoe.qfv");
    std::ofstream(file, std::ios::binary) << kOld;
    // The partial file cannot be made where a folder of its name stands.
    std::filesystem::create_directory(file.wstring() + L".part");
    EXPECT_FALSE(replaceWholeFile(folder.name1251("izbrannoe.qfv"), kNew));
    EXPECT_EQ(test::fileContent(file), kOld);
}

// A folder where the file belongs refuses the save for good: the save fails at
// once, leaves the folder and takes its partial file away.
TEST(AtomicSave, AFolderInTheFilesPlaceFailsTheSaveAndLeavesNoPartialFile) {
    test::TempFolder folder;
    const std::filesystem::path file = folder.pathOf("izbrannoe.qfv");
    std::filesystem::create_directory(file);
    EXPECT_FALSE(replaceWholeFile(folder.name1251("izbrannoe.qfv"), "1>a\r\n"));
    EXPECT_FALSE(std::filesystem::exists(file.wstring() + L".part"));
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

}  // namespace
}  // namespace citrelle
