#include "history/history_search.h"

#include <algorithm>

#include "core/codepage.h"
#include "core/text_finder.h"

namespace citrelle {

namespace {

// foldCase1251 of every byte, looked up rather than worked out: the view
// folds some megabytes when it opens.
struct FoldTable {
    char folded[256];
    FoldTable() {
        for (int c = 0; c < 256; ++c) folded[c] = foldCase1251(static_cast<char>(c));
    }
};

void appendFolded(std::string& out, std::string_view text) {
    static const FoldTable table;
    const std::size_t from = out.size();
    out.resize(from + text.size());
    char* to = out.data() + from;
    for (const char c : text) *to++ = table.folded[static_cast<unsigned char>(c)];
}

}  // namespace

HistorySearch HistorySearch::of(const std::vector<HistoryEntry>& entries) {
    const std::string bytes = HistoryFile::bytesOf(entries);
    auto owned = std::make_shared<const std::string>(bytes);
    HistoryFile::Newest n = HistoryFile::newest(*owned, entries.size());
    return HistorySearch({std::move(owned), std::move(n.bodies)});
}

HistorySearch::HistorySearch(HistoryListing listing) : listing_(std::move(listing)) {
    entries_.reserve(listing_.bodies.size());
    for (const std::string_view body : listing_.bodies) entries_.push_back(HistoryFile::itemOf(body));
    std::size_t total = 0;
    for (const auto& e : entries_) total += e.number.size() + e.text.size() + 2;
    folded_.reserve(total);
    starts_.reserve(entries_.size());
    listStarts_.reserve(entries_.size() + 1);
    for (const auto& e : entries_) {
        listStarts_.push_back(list_.size());
        list_ += e.number.empty() ? std::string_view("----") : e.number;
        list_ += "\r\n";
        starts_.push_back(folded_.size());
        appendFolded(folded_, e.number);
        folded_ += '\x01';
        appendFolded(folded_, e.text);
        folded_ += '\0';
    }
    listStarts_.push_back(list_.size());
}

std::vector<std::size_t> HistorySearch::matches(std::string_view search) const {
    std::vector<std::size_t> out;
    if (search.empty()) {
        out.resize(entries_.size());
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = i;
        return out;
    }
    std::string part;
    appendFolded(part, search);
    const TextFinder finder(part);
    std::size_t at = 0;
    std::size_t entry = 0;
    while ((at = finder.find(folded_, at)) != std::string_view::npos) {
        // The entry the match lies in (matches come in order, so the entries
        // are walked once); the search goes on at the next one.
        while (entry + 1 < starts_.size() && starts_[entry + 1] <= at) ++entry;
        out.push_back(entry);
        if (++entry == starts_.size()) break;
        at = starts_[entry];
    }
    return out;
}

std::string HistorySearch::listText(const std::vector<std::size_t>& positions) const {
    // Runs of entries that follow each other are one copy: an early keystroke
    // lets most of the entries through.
    std::string list;
    for (std::size_t i = 0; i < positions.size();) {
        std::size_t end = i + 1;
        while (end < positions.size() && positions[end] == positions[end - 1] + 1) ++end;
        list.append(list_, listStarts_[positions[i]], listStarts_[positions[end - 1] + 1] - listStarts_[positions[i]]);
        i = end;
    }
    return list;
}

}  // namespace citrelle
