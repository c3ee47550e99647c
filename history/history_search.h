// The history view's entries and the search over them: an entry stays when
// its number or its text holds what was typed, folded as the favourites'
// search folds (foldCase1251). Portable.
//
// The entries' numbers and texts are folded once, into one text, when the
// view opens; each keystroke is then one pass of a fixed-text search over it,
// not a fold of every entry again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_file.h"

namespace citrelle {

class HistorySearch {
public:
    // The listing's quotes, newest first, as the list shows them.
    explicit HistorySearch(HistoryListing listing);
    // `entries` newest first (tests and tools), through the file's bytes.
    static HistorySearch of(const std::vector<HistoryEntry>& entries);

    const std::vector<HistoryItem>& entries() const { return entries_; }
    // The positions in entries() of those `search` lets through, in order; every
    // one for an empty search.
    std::vector<std::size_t> matches(std::string_view search) const;
    // The list's text: each entry's number ("----" when it has none), one a line.
    std::string listText(const std::vector<std::size_t>& positions) const;

private:
    HistoryListing listing_;
    std::vector<HistoryItem> entries_;
    std::string folded_;               // each entry: number, 0x01, text, 0x00
    std::vector<std::size_t> starts_;  // where each entry begins in folded_
    std::string list_;                 // listText() of every entry
    std::vector<std::size_t> listStarts_;  // where each entry's line begins in list_, and the end
};

}  // namespace citrelle
