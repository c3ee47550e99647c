#include "history/history_search.h"

#include <algorithm>
#include <array>
#include <memory>

#include "core/codepage.h"

namespace citrelle {

namespace {

// foldCase1251 of every byte, looked up rather than worked out: a keystroke
// folds some megabytes.
struct FoldTable {
    std::array<char, 256> folded{};
    FoldTable() {
        for (int c = 0; c < 256; ++c) folded[static_cast<std::size_t>(c)] = foldCase1251(static_cast<char>(c));
    }
    char operator()(char c) const { return folded[static_cast<unsigned char>(c)]; }
};

const FoldTable& fold() {
    static const FoldTable table;
    return table;
}

// Whether `part` (folded) begins at `text`'s start, `text` folded as it is compared.
bool foldedStartsWith(std::string_view text, std::string_view part) {
    if (text.size() < part.size()) return false;
    const FoldTable& f = fold();
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (f(text[i]) != part[i]) return false;
    }
    return true;
}

// Where in `text` the folded `part` first occurs, `text` folded as it is
// compared; npos when nowhere. `anchor` is the byte of `part` looked for
// first, `anchors` the bytes that fold to it.
std::size_t findFolded(std::string_view text, std::string_view part, std::size_t anchor,
                       const std::array<bool, 256>& anchors) {
    if (text.size() < part.size()) return std::string_view::npos;
    const std::size_t last = text.size() - part.size() + anchor;
    for (std::size_t i = anchor; i <= last; ++i) {
        if (anchors[static_cast<unsigned char>(text[i])] && foldedStartsWith(text.substr(i - anchor), part))
            return i - anchor;
    }
    return std::string_view::npos;
}

}  // namespace

HistorySearch HistorySearch::of(const std::vector<HistoryEntry>& entries) {
    const auto owned = std::make_shared<const std::string>(HistoryFile::bytesOf(entries));
    HistoryFile::Newest n = HistoryFile::newest(*owned, entries.size());
    return HistorySearch({std::move(owned), std::move(n.bodies)});
}

HistorySearch::HistorySearch(HistoryListing listing) : listing_(std::move(listing)) {
    entries_.reserve(listing_.bodies.size());
    listStarts_.reserve(listing_.bodies.size() + 1);
    list_.reserve(listing_.bodies.size() * 8);
    for (const std::string_view body : listing_.bodies) {
        const HistoryItem& e = entries_.emplace_back(HistoryFile::itemOf(body));
        listStarts_.push_back(list_.size());
        list_ += e.number.empty() ? std::string_view("----") : e.number;
        list_ += "\r\n";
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
    const FoldTable& f = fold();
    std::string part(search);
    for (char& c : part) c = f(c);
    // The typed byte that folds from the fewest bytes, and those bytes.
    std::array<int, 256> sources{};
    for (int b = 0; b < 256; ++b) ++sources[static_cast<unsigned char>(f(static_cast<char>(b)))];
    std::size_t anchor = 0;
    for (std::size_t i = 1; i < part.size(); ++i) {
        if (sources[static_cast<unsigned char>(part[i])] < sources[static_cast<unsigned char>(part[anchor])]) anchor = i;
    }
    std::array<bool, 256> anchors{};
    for (int b = 0; b < 256; ++b) anchors[static_cast<std::size_t>(b)] = f(static_cast<char>(b)) == part[anchor];

    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const HistoryItem& e = entries_[i];
        if (findFolded(e.number, part, anchor, anchors) != std::string_view::npos ||
            findFolded(e.text, part, anchor, anchors) != std::string_view::npos)
            out.push_back(i);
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
