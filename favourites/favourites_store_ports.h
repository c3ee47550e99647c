// The ports of the favourites store `FavouritesStore`, as the root
// joins them. The container derives from FavouritesStorePorts, so its ports
// stay declared once, here.
#pragma once

#include <cstdint>

namespace citrelle {

struct FavouritesStorePorts {
    // `toggle` shows or hides the favourites (the favourites tab); `add` takes
    // an entry line; `font` every font applied to the quote view; `refresh`
    // comes before the favourites export; `hide` from the other source tabs.
    // `copy` puts the selected favourite on the clipboard (Ctrl+C while the
    // favourites are shown); `search` puts the keyboard focus in the search
    // field (Ctrl+F). Inputs 3, 4, 6 and 7 have no effect.
    struct In {
        enum : std::uint16_t { toggle = 0, add = 1, font = 2, refresh = 5, hide = 8, copy = 9, search = 10, count = 11 };
    };
    // `selectedNumber`: the selected favourite's quote number; `exportQuote`
    // and `exportAll`: the single-quote and the favourites export; `lowered`:
    // the toggle hid the favourites (the root then restores the last random
    // number after 500 ms); `toggled`: the end of every toggle; `stored`: an
    // added entry is in the file (the root then shows the quote-added notice);
    // `copyQuote`: the user asked to copy the selected favourite, which the
    // data outputs `copiedNumber` and `copiedText` then give.
    struct Out {
        enum : std::uint16_t {
            selectedNumber = 0,
            exportQuote = 1,
            lowered = 2,
            toggled = 3,
            exportAll = 4,
            stored = 5,
            copyQuote = 6,
            count = 7
        };
    };
    // `shown`: 1 while the favourites are shown, else 0; `entries`: the entry
    // lines as an array; `selectedText`: the favourites memo's text.
    struct Get {
        enum : std::uint16_t { shown = 0, entries = 1, selectedText = 2, copiedNumber = 3, copiedText = 4, count = 5 };
    };
};

}  // namespace citrelle
