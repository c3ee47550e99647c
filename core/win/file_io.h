// Whole-file reads and writes with names in the program's Windows-1251 text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace citrelle {

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::string& name);
// Creates or truncates the file and writes the bytes; false on any failure.
bool writeWholeFile(const std::string& name, std::string_view bytes);

// The folder of the running executable with a trailing backslash.
std::string programFolder();

}  // namespace citrelle
