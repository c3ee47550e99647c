// The favourites file: any bytes cut into lines and written back cut into the
// same lines; every listed entry is one of the lines; a search lists a part.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>

#include "favourites/favourite_lines.h"
#include "tests/fuzz/fuzz_support.h"

using namespace citrelle;

// Loads the input as a favourites file and takes its lines as the baseline for what follows.
// Reading back, listing, searching and the duplicate check run first, while the store still has
// its loaded order; sorting and removal change the store, so they come last. The search text is
// consumed before the file, which takes all remaining bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string search = input.ConsumeRandomLengthString(8);
    const std::string file = input.ConsumeRemainingBytesAsString();

    FavouriteLines favourites;
    favourites.replace(file);
    const std::vector<std::string> lines = favourites.lines();
    for (const auto& l : lines)
        fuzz::require(l.find_first_of("\r\n") == std::string::npos, "a line holds no line break");
    fuzz::require(FavouriteLines::splitLines(favourites.bytes()) == lines, "saved bytes read back as the same lines");

    const std::vector<FavouriteEntry> all = favourites.entries();
    for (const auto& e : all) {
        // The range test must stay first, since it guards the index into lines.
        fuzz::require(e.line < lines.size() &&
                          lines[e.line] == std::string(favourites.number(e)) + ">" + std::string(favourites.hexText(e)),
                      "an entry is its store line");
    }
    const std::vector<FavouriteEntry> found = favourites.entries(search);
    fuzz::require(found.size() <= all.size(), "a search lists no more than all");
    for (const auto& e : found) {
        // Entries are matched by line index, so two entries with equal text still count as
        // different.
        fuzz::require(std::any_of(all.begin(), all.end(), [&](const FavouriteEntry& a) { return a.line == e.line; }),
                      "a found entry is listed");
    }
    const std::string list = favourites.listText(found);
    fuzz::require(list.find('\0') == std::string::npos, "the list text holds no zero byte");

    int duplicates = 0;
    const AddCheck check = favourites.check(lines.empty() ? std::string() : lines[0], duplicates);
    // This holds in one direction only: other outcomes put no condition on the count.
    if (check == AddCheck::Duplicate) fuzz::require(duplicates > 0, "a duplicate is counted");

    favourites.sort();
    std::vector<std::string> sorted = favourites.lines();
    std::vector<std::string> before = lines;
    std::sort(sorted.begin(), sorted.end());
    std::sort(before.begin(), before.end());
    // Both copies are put into plain byte order first, so this compares content and repeat counts,
    // not the order that sort chose.
    fuzz::require(sorted == before, "sorting keeps every line");
    if (!lines.empty()) fuzz::require(favourites.removeLine(0) && favourites.lines().size() == lines.size() - 1,
                                      "a line is removed");
    return 0;
}
