// A folder of its own for a test's files, inside the system's temporary folder:
// tests running side by side, in this build or another, never share a file.
#pragma once

#include <filesystem>
#include <string>

namespace citrelle::test {

// The whole content of a file, byte for byte; empty when it cannot be read.
std::string fileContent(const std::filesystem::path& file);

class TempFolder {
public:
    TempFolder();  // a new, empty folder with a name no other folder has
    ~TempFolder();  // removes it with everything in it
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder's own name, without the folders above it.
    std::string leaf() const { return path_.filename().string(); }
    // The program's (Windows-1251) name of the folder and of a file in it.
    std::string name1251() const;
    std::string name1251(const std::string& leaf) const;
    // The path of a file in it named by program text: Windows names files in
    // UTF-16; elsewhere the name's bytes are the file name.
    std::filesystem::path pathOf(const std::string& leaf) const;

private:
    std::filesystem::path path_;
};

}  // namespace citrelle::test
