// The source tab strip inside the main toolbar: four overlapping tabs that
// choose the source (approved, abyss, best, favourites) and the font button.
//
// A click on a tab raises it, lowers the other three source tabs (in the
// order A, B, C, D), and then fires its outputs: tab A `approvedTab` and
// `sourceChosen`; tab B `abyssTab` and `sourceChosen`; tab C `randomTab` and
// `sourceChosen`; tab D `favouritesTab` alone. The font button keeps its
// place. Which tab is in front is the only trace of the last choice.
//
// Input `choose` takes a tab's position (Tab) and does what a click on it
// does; any other position does nothing.
//
// Once the message loop runs, a one-tick timer puts tab C, the source shown
// at start, in front; nothing fires.
//
// The font button opens the font dialog at MS Sans Serif 8 every time (not at
// the font in use); after OK `fontPicked` fires with the chosen font.
#pragma once

#include <array>

#include "core/container.h"
#include "core/win/win.h"

namespace citrelle {

class THIImgBtn;
class THIPanel;

class TClassChildPanelEx_DD33B8 : public Container {
public:
    struct In {
        enum : std::uint16_t { choose = 0, count = 1 };
    };
    struct Out {
        enum : std::uint16_t {
            favouritesTab = 0,
            abyssTab = 8,
            randomTab = 9,
            approvedTab = 11,
            fontPicked = 12,
            sourceChosen = 13,
            count = 14
        };
    };
    struct Get {
        enum : std::uint16_t { count = 0 };
    };

    enum Tab { approved = 0, abyss, random, favourites };

    // `parent`: the toolbar panel, which the strip fills.
    explicit TClassChildPanelEx_DD33B8(Win& parent);

    THIPanel& panel() { return *panel_; }
    THIImgBtn& tab(Tab t) { return *tabs_[t]; }
    THIImgBtn& fontButton() { return *font_; }

private:
    THIPanel* panel_;
    std::array<THIImgBtn*, 4> tabs_;
    THIImgBtn* font_;
};

using TabStrip = TClassChildPanelEx_DD33B8;

}  // namespace citrelle
