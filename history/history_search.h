// The history view's entries and the search over them: an entry stays when
// its number or its text holds what was typed, folded as the favourites'
// search folds (foldCase1251). Portable.
//
// The search runs over the file's bytes as they were read, folding as it
// compares: a folded copy of some megabytes would cost the view's opening
// more than the search saves. Each keystroke is one pass over the bytes,
// looking for the bytes that fold to one of the typed letters.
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
    std::string list_;                     // listText() of every entry
    std::vector<std::size_t> listStarts_;  // where each entry's line begins in list_, and the end
};

}  // namespace citrelle
