/*
 * Makes a folder that lives as long as its object and converts names between program text and file
 * system paths. The constructor either creates a new folder or throws, so the destructor removes
 * nothing that was there before.
 */
#include "tests/support/temp_folder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

#include "core/codepage.h"

namespace citrelle::test {

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

}  // namespace

std::string fileContent(const std::filesystem::path& file) {
    // Binary mode keeps CR LF pairs intact on Windows, so tests can compare line breaks.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TempFolder::TempFolder() {
    // create_directory tells whether it made the folder: a name another test took is tried again.
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = base / ("citrelle-test-" + std::to_string(random()));
        std::error_code error;
        // A real failure, such as a missing write permission, also gives false here, and ends in
        // the throw after 100 tries.
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = std::move(candidate);
            return;
        }
    }
    throw std::runtime_error("TempFolder: no new folder in " + base.string());
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal, such as a file still open on Windows, from
    // throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::name1251() const {
#ifdef _WIN32
    return utf16ToCp1251(path_.u16string());
#else
    return path_.string();
#endif
}

std::string TempFolder::name1251(const std::string& leaf) const {
    return name1251() + kSeparator + leaf;
}

std::filesystem::path TempFolder::pathOf(const std::string& leaf) const {
#ifdef _WIN32
    return path_ / std::filesystem::path(cp1251ToUtf16(leaf));
#else
    return path_ / std::filesystem::path(leaf);
#endif
}

}  // namespace citrelle::test
