// The button group of the navigation bar: "Добавить цитату в избранное",
// "<<< Назад" and "Дальше >>>" on a panel docked to the bar's right edge.
//
// Input 0: "<<< Назад" enabled by the truth rule.
// Outputs: 0 "Дальше >>>" clicked; 5 "Добавить цитату в избранное" clicked;
// 6 "<<< Назад" clicked (each NULL); 1 to 4 never fire.
// Data output 0: the window handle of "<<< Назад".
#pragma once

#include "core/container.h"
#include "core/win/win.h"

namespace citrelle {

class THIPanel;
class ThiButtonEx;

class TClassChildPanel_DC4F38 : public Container {
public:
    struct In {
        enum : std::uint16_t { previousEnabled = 0 };
    };
    struct Out {
        enum : std::uint16_t { next = 0, add = 5, previous = 6, count = 7 };
    };
    struct Get {
        enum : std::uint16_t { previousHandle = 0 };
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

}  // namespace citrelle
