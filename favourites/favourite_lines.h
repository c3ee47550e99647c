// The favourites file in memory: its lines as they were read, and the entries
// the program can show among them. Portable: the file's bytes come and go
// through the caller.
//
// An entry line is the quote number, '>' and the quote text as upper-case hex
// digits ("42>6162630D0A"). Lines without '>' (a hand-edited file) and lines
// the program cannot make sense of stay as they are: they are written back on
// every save, they are only not listed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace citrelle {

// One listed entry: the store line it came from and where its '>' stands there.
// Its number and hex text are read from the line (FavouriteLines::number,
// hexText): listing 100 000 entries copies no text.
struct FavouriteEntry {
    std::size_t line = 0;
    std::size_t separator = 0;
};

// Why an entry line cannot be stored; `Accepted` when it can.
enum class AddCheck { Accepted, Empty, BadNumber, Duplicate };

class FavouriteLines {
public:
    // The entry line of an add made while no quote is loaded: no number, no text.
    static constexpr std::string_view kEmptyEntry = "---->";

    // Splits a file's bytes into lines. A line ends at CR LF, at a lone CR and
    // at a lone LF (a file saved by a Unix editor keeps its entries apart); a
    // final break makes no empty last line. Zero bytes are kept inside their line.
    static std::vector<std::string> splitLines(std::string_view bytes);
    // A quote number from the site: decimal digits, or "----" when none is known.
    static bool validNumber(std::string_view number);
    // The part of an entry line before its first '>' (the whole line without one).
    static std::string_view numberOf(std::string_view line);

    FavouriteLines() = default;
    explicit FavouriteLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    const std::vector<std::string>& lines() const { return lines_; }
    void replace(std::string_view fileBytes) { lines_ = splitLines(fileBytes); }
    // Every line followed by CR LF: the file's bytes.
    std::string bytes() const;

    // The lines with a '>' (empty ones and those without are skipped), in file order.
    std::vector<FavouriteEntry> entries() const;
    // The listed entries whose number or decoded text holds `search`, case
    // folded (foldCase1251); an empty search keeps them all. Each still names
    // its store line, so a command on a position of the filtered list acts on
    // the entry shown there.
    std::vector<FavouriteEntry> entries(std::string_view search) const;
    // An entry's quote number and hex text; empty when its line has gone, or has
    // no '>' at the entry's place any more.
    std::string_view number(const FavouriteEntry& entry) const;
    std::string_view hexText(const FavouriteEntry& entry) const;
    // The list box's text: the entries' numbers, one a line. A zero byte in a number
    // shows as a space: the list's text ends at a zero byte, and every entry after it
    // would be missing from the list.
    std::string listText(const std::vector<FavouriteEntry>& entries) const;

    // Whether `entry` may be added; `duplicates` receives the number of lines
    // already holding its number (each is reported to the user).
    AddCheck check(std::string_view entry, int& duplicates) const;
    void append(std::string entry) { lines_.push_back(std::move(entry)); }
    void removeLast() { if (!lines_.empty()) lines_.pop_back(); }

    // Removes store line `line`; false when there is none.
    bool removeLine(std::size_t line);
    void clear() { lines_.clear(); }
    // Ascending byte order after folding ASCII A-Z to a-z: the number text
    // decides, so 200 comes before 20 ('>' is above every digit).
    void sort();

private:
    // The entry's line, when it still has the entry's '>'.
    const std::string* entryLine(const FavouriteEntry& entry) const;

    std::vector<std::string> lines_;
};

}  // namespace citrelle
