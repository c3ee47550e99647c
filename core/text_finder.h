// Finds one fixed text over and over in a long text, such as a downloaded page.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace citrelle {

// Skips ahead by the pattern's last byte, so a page of megabytes is not
// stopped at by every occurrence of the pattern's first byte (a tab or "<"
// is on every line of the site's markup). An empty pattern matches nothing.
class TextFinder {
public:
    explicit TextFinder(std::string_view pattern) : pattern_(pattern), searcher_(pattern_.begin(), pattern_.end()) {}
    TextFinder(const TextFinder&) = delete;
    TextFinder& operator=(const TextFinder&) = delete;

    // The first occurrence starting at or after `from`; npos when there is none.
    std::size_t find(std::string_view text, std::size_t from = 0) const {
        if (pattern_.empty() || from > text.size()) return std::string_view::npos;
        const auto found = std::search(text.begin() + from, text.end(), searcher_);
        return found == text.end() ? std::string_view::npos : static_cast<std::size_t>(found - text.begin());
    }

private:
    std::string pattern_;  // the searcher points into it
    std::boyer_moore_horspool_searcher<std::string::const_iterator> searcher_;
};

}  // namespace citrelle
