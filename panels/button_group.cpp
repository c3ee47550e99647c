/*
 * Builds the panel with its three buttons and joins each click to an output and each window handle
 * to a getter. It keeps no state of its own: the enabled input goes straight to the back button.
 */
#include "panels/button_group.h"

#include "core/win/button_ex.h"
#include "core/win/panel.h"

namespace citrelle {

namespace {

WinSettings at(int left, int top, int width, int height, std::string hint = {}) {
    WinSettings s;
    s.Left = left;
    s.Top = top;
    s.Width = width;
    s.Height = height;
    s.Hint = std::move(hint);
    return s;
}

// The corner is as wide as it is high.
ButtonExSettings button(std::string caption, int corner) {
    ButtonExSettings s;
    s.Caption = std::move(caption);
    s.CornerSize = SIZE{corner, corner};
    return s;
}

}  // namespace

TClassChildPanel_DC4F38::TClassChildPanel_DC4F38(Win& parent) : Container(In::count, Get::count) {
    WinSettings group = at(336, 1, 192, 42);
    group.Align = align::Right;
    group.Color = kNavigationBarColor;
    // Made before the buttons, which take it as their parent.
    panel_ = &make<THIPanel>(parent, group);
    // The add button fills the top 15 pixels; the two others share the row below it, each 90 wide
    // with a gap of 10, so 90 + 10 + 90 matches its width of 190.
    add_ = &make<ThiButtonEx>(*panel_, at(0, 0, 190, 15, "Добавить цитату в избранное (Ctrl+D)"), button("Добавить цитату в избранное", 20));
    previous_ = &make<ThiButtonEx>(*panel_, at(0, 15, 90, 25, "Предыдущая цитата (стрелка влево)"), button("<<< Назад", 10));
    next_ = &make<ThiButtonEx>(*panel_, at(100, 15, 90, 25, "Следующая цитата (стрелка вправо, пробел)"), button("Дальше >>>", 10));

    link(ports().outputs[In::previousEnabled], *previous_, ThiButtonEx::In::enabled);
    link(next_->click, ports(), Out::next);
    link(add_->click, ports(), Out::add);
    link(previous_->click, ports(), Out::previous);
    link(ports().dataInputs[Get::previousHandle], *previous_, ThiButtonEx::Get::handle);
    link(ports().dataInputs[Get::nextHandle], *next_, ThiButtonEx::Get::handle);
    link(ports().dataInputs[Get::addHandle], *add_, ThiButtonEx::Get::handle);
}

}  // namespace citrelle
