// The ports of the main toolbar `MainToolbar`, as the root joins
// them; the container derives from MainToolbarPorts, so they are declared once.
#pragma once

#include <cstdint>

namespace citrelle {

struct MainToolbarPorts {
    // `started` (start step S6) and `layout` (start step S9 and every resize
    // of the main window) have no effect. `chooseTab` takes a tab's position,
    // left to right (a TabStrip::Tab: approved, abyss, random, favourites),
    // and acts as a click on it: the keys Ctrl+1 to Ctrl+4.
    struct In {
        enum : std::uint16_t { started = 0, layout = 2, chooseTab = 3, count = 4 };
    };
    // The source tabs: `approvedTab` carries Source::approved, the others NULL.
    // `hideFavourites` follows each of the approved, abyss and random tabs.
    // Outputs 0 and 2 to 6 never fire.
    struct Out {
        enum : std::uint16_t {
            favouritesTab = 1,
            abyssTab = 7,
            randomTab = 8,
            approvedTab = 9,
            fontPicked = 10,
            hideFavourites = 11,
            count = 12
        };
    };
    // Joined to nothing inside: a reader gets no value.
    struct Get {
        enum : std::uint16_t { source = 0, count = 1 };
    };
};

}  // namespace citrelle
