#include "history/history_search.h"

#include <algorithm>

#include "core/codepage.h"
#include "core/text_finder.h"

namespace citrelle {

namespace {

void appendFolded(std::string& out, std::string_view text) {
    for (const char c : text) out += foldCase1251(c);
}

}  // namespace

HistorySearch::HistorySearch(std::vector<HistoryEntry> entries) : entries_(std::move(entries)) {
    std::size_t total = 0;
    for (const auto& e : entries_) total += e.number.size() + e.text.size() + 2;
    folded_.reserve(total);
    starts_.reserve(entries_.size());
    for (const auto& e : entries_) {
        starts_.push_back(folded_.size());
        appendFolded(folded_, e.number);
        folded_ += '\x01';
        appendFolded(folded_, e.text);
        folded_ += '\0';
    }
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
    while ((at = finder.find(folded_, at)) != std::string_view::npos) {
        // The entry the match lies in; the search goes on at the next one.
        const auto next = std::upper_bound(starts_.begin(), starts_.end(), at);
        out.push_back(static_cast<std::size_t>(next - starts_.begin()) - 1);
        if (next == starts_.end()) break;
        at = *next;
    }
    return out;
}

std::string HistorySearch::listText(const std::vector<std::size_t>& positions) const {
    std::string list;
    list.reserve(positions.size() * 8);
    for (const std::size_t p : positions) {
        const std::string& number = entries_[p].number;
        list += number.empty() ? "----" : number;
        list += "\r\n";
    }
    return list;
}

}  // namespace citrelle
