// The button group of the navigation bar: "Добавить цитату в избранное",
// "<<< Назад" and "Дальше >>>" on a panel docked to the bar's right edge.
//
// `previousEnabled`: "<<< Назад" enabled by the truth rule.
// Outputs, each NULL: `next`, `add` and `previous` when their button is
// clicked; `spare` and outputs 2 to 4 never fire.
// `previousHandle`, `nextHandle`, `addHandle`: the window handles of
// "<<< Назад", "Дальше >>>" and the add button (the keys that stand for
// them act only while they can be clicked).
#pragma once

#include "core/container.h"
#include "core/win/win.h"

namespace citrelle {

// The navigation bar's background, which its button group shares.
inline const std::uint32_t kNavigationBarColor = webColor(0xFFFBF0);

class THIPanel;
class ThiButtonEx;

class TClassChildPanel_DC4F38 : public Container {
public:
    struct In {
        enum : std::uint16_t { previousEnabled = 0, count = 1 };
    };
    struct Out {
        enum : std::uint16_t { next = 0, spare = 1, add = 5, previous = 6, count = 7 };
    };
    struct Get {
        enum : std::uint16_t { previousHandle = 0, nextHandle = 1, addHandle = 2, count = 3 };
    };

    // `parent`: the panel of the navigation bar.
    explicit TClassChildPanel_DC4F38(Win& parent);

    THIPanel& panel() { return *panel_; }
    ThiButtonEx& addButton() { return *add_; }
    ThiButtonEx& previousButton() { return *previous_; }
    ThiButtonEx& nextButton() { return *next_; }

private:
    THIPanel* panel_;
    ThiButtonEx* add_;
    ThiButtonEx* previous_;
    ThiButtonEx* next_;
};

using ButtonGroup = TClassChildPanel_DC4F38;

}  // namespace citrelle
