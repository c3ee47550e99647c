// The command strip along the bottom of the favourites panel: four image
// buttons, delete, clear (after a confirmation), save all as HTML and sort.
// It holds no data: each button fires an output the favourites store carries out.
#pragma once

#include <cstdint>

#include "core/container.h"
#include "core/win/win.h"

namespace citrelle {

class THIImgBtn;
class THIPanel;

class TClassChildPanelEx_D56720 : public Container {
public:
    struct In {
        enum : std::uint16_t { count = 0 };
    };
    // Each NULL. `remove`: the delete button; `clear`: Yes to "Вы уверены,
    // что хотите очистить базу?"; `saveAll`: the save-all button; `sort`: the
    // sort button. Outputs 0 and 2 never fire.
    struct Out {
        enum : std::uint16_t { remove = 1, clear = 3, saveAll = 4, sort = 5, count = 6 };
    };
    struct Get {
        enum : std::uint16_t { count = 0 };
    };

    // `parent`: the favourites panel.
    explicit TClassChildPanelEx_D56720(Win& parent);

    THIPanel& panel() { return *panel_; }
    THIImgBtn& removeButton() { return *remove_; }
    THIImgBtn& clearButton() { return *clear_; }
    THIImgBtn& saveAllButton() { return *saveAll_; }
    THIImgBtn& sortButton() { return *sort_; }

private:
    THIPanel* panel_;
    THIImgBtn* remove_;
    THIImgBtn* clear_;
    THIImgBtn* saveAll_;
    THIImgBtn* sort_;
};

using CommandStrip = TClassChildPanelEx_D56720;

}  // namespace citrelle
