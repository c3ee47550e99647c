/*
 * Keeps the favourites as raw lines and derives everything else from them on demand. Listing
 * yields entries that hold only a line index and the place of '>', and number and hex text are cut
 * from the line when asked for. Adding takes two steps: check() judges an entry without storing
 * it, and append() stores it without checking.
 */
#include "favourites/favourite_lines.h"

#include <algorithm>

#include "core/codepage.h"
#include "core/kinds/str_list.h"
#include "core/kinds/stream2hex.h"

namespace citrelle {

std::vector<std::string> FavouriteLines::splitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) {
            lines.emplace_back(bytes.substr(begin));
            break;
        }
        lines.emplace_back(bytes.substr(begin, end - begin));
        begin = end + 1;
        // CR LF counts as one break: "a\r\nb" gives "a" and "b", while "a\n\nb" gives "a", an
        // empty line and "b".
        if (bytes[end] == '\r' && begin < bytes.size() && bytes[begin] == '\n') ++begin;
    }
    return lines;
}

bool FavouriteLines::validNumber(std::string_view number) {
    if (number == "----") return true;
    return !number.empty() && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view FavouriteLines::numberOf(std::string_view line) {
    return line.substr(0, line.find('>'));
}

std::string FavouriteLines::bytes() const {
    std::string all;
    for (const auto& line : lines_) {
        all += line;
        all += "\r\n";
    }
    return all;
}

std::vector<FavouriteEntry> FavouriteLines::entries() const {
    std::vector<FavouriteEntry> out;
    out.reserve(lines_.size());
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string& line = lines_[i];
        const std::size_t separator = line.find('>');
        if (separator == std::string::npos) continue;
        out.push_back({i, separator});
    }
    return out;
}

// Only the index and the place of '>' are tested, and another line may match both, so entries must
// be listed again after lines are removed or sorted.
const std::string* FavouriteLines::entryLine(const FavouriteEntry& entry) const {
    if (entry.line >= lines_.size()) return nullptr;
    const std::string& line = lines_[entry.line];
    if (entry.separator >= line.size() || line[entry.separator] != '>') return nullptr;
    return &line;
}

// The view points into the stored line and must not outlive a change to the lines.
std::string_view FavouriteLines::number(const FavouriteEntry& entry) const {
    const std::string* line = entryLine(entry);
    return line ? std::string_view(*line).substr(0, entry.separator) : std::string_view();
}

std::string_view FavouriteLines::hexText(const FavouriteEntry& entry) const {
    const std::string* line = entryLine(entry);
    return line ? std::string_view(*line).substr(entry.separator + 1) : std::string_view();
}

std::vector<FavouriteEntry> FavouriteLines::entries(std::string_view search) const {
    std::vector<FavouriteEntry> out = entries();
    if (search.empty()) return out;
    // The hex text is decoded only when the number does not match, which spares the costlier test.
    std::erase_if(out, [this, search](const FavouriteEntry& e) {
        return !containsFolded(number(e), search) && !containsFolded(THIStream2Hex::fromHex(hexText(e)), search);
    });
    return out;
}

std::string FavouriteLines::listText(const std::vector<FavouriteEntry>& entries) const {
    std::string list;
    // One line per entry, so position k in the list box is entries[k].
    for (const auto& e : entries) {
        list += number(e);
        list += "\r\n";
    }
    std::replace(list.begin(), list.end(), '\0', ' ');
    return list;
}

AddCheck FavouriteLines::check(std::string_view entry, int& duplicates) const {
    duplicates = 0;
    // This must come first: the empty entry's number is "----", which validNumber accepts.
    if (entry == kEmptyEntry) return AddCheck::Empty;
    const std::size_t separator = entry.find('>');
    const std::string_view number = numberOf(entry);
    if (separator == std::string_view::npos || !validNumber(number)) return AddCheck::BadNumber;
    for (const auto& line : lines_) {
        // Lines without '>' are skipped because numberOf would return them whole, and a bare "42"
        // would then count as a duplicate of quote 42.
        if (line.find('>') != std::string::npos && numberOf(line) == number) ++duplicates;
    }
    return duplicates > 0 ? AddCheck::Duplicate : AddCheck::Accepted;
}

bool FavouriteLines::removeLine(std::size_t line) {
    if (line >= lines_.size()) return false;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
    return true;
}

void FavouriteLines::sort() {
    // Whole lines are compared, hex text included; a stable sort leaves lines that differ only in
    // letter case in their old order.
    std::stable_sort(lines_.begin(), lines_.end(),
                     [](const std::string& a, const std::string& b) { return THIStrList::lessFolded(a, b); });
}

}  // namespace citrelle
