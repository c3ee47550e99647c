/*
 * Splits a file name at its last separator and its last dot and fires the three parts in turn.
 */
#include "core/kinds/file_part.h"

namespace citrelle {

void THIFilePart::work(std::uint16_t, TData& d) {
    const std::string f = readText(d, file);
    if (f.empty()) return;
    const auto cut = f.find_last_of("\\:");
    // In "C:\a\b.txt" the cut is at 4, giving the path "C:\a\" and the name "b.txt".
    const std::size_t nameStart = cut == std::string::npos ? 0 : cut + 1;
    fireText(path, f.substr(0, nameStart));
    fireText(name, f.substr(nameStart));
    const auto dot = f.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : f.substr(DropDot ? dot + 1 : dot);
    d.setText(std::move(ext));
    forward(extension, d);
}

}  // namespace citrelle
