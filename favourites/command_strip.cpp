#include "favourites/command_strip.h"

#include "core/win/img_btn.h"
#include "core/win/message.h"
#include "core/win/panel.h"

namespace citrelle {

namespace {

const std::uint32_t kStripColor = webColor(0xFFFBF0);

}  // namespace

TClassChildPanelEx_D56720::TClassChildPanelEx_D56720(Win& parent) : Container(In::count, Get::count) {
    WinSettings strip;
    strip.Left = 1;
    strip.Top = 299;
    strip.Width = 527;
    strip.Height = 21;
    strip.Align = align::Bottom;
    strip.Color = kStripColor;
    panel_ = &make<THIPanel>(parent, strip,
                             PanelSettings{.BevelOuter = bevel::None, .BevelInner = bevel::Raised, .BevelWidth = 1,
                                           .BorderWidth = 1});
    const auto button = [this](int left, std::string hint, const char* normal, const char* hot, const char* pressed,
                               const char* label) -> THIImgBtn& {
        WinSettings at;
        at.Left = left;
        at.Top = 0;
        at.Width = 85;
        at.Height = 20;
        at.Hint = std::move(hint);
        auto& b = make<THIImgBtn>(*panel_, at,
                                  ImgBtnSettings{.ImageNormal = normal, .ImageHot = hot, .ImagePressed = pressed,
                                                 .Flat = true});
        // What a screen reader or a test reads; the images show the same label.
        b.setWindowText(label);
        return b;
    };
    remove_ = &button(95, "Удалить цитату", "BITMAP3", "BITMAP4", "BITMAP5", "Удалить");
    clear_ = &button(180, "Удалить всю базу избранных цитат", "BITMAP9", "BITMAP10", "BITMAP11", "Очистить");
    saveAll_ = &button(260, "Сохранить базу цитат в HTML", "BITMAP0", "BITMAP1", "BITMAP2", "Сохранить всё");
    sort_ = &button(345, "Сортировать базу", "BITMAP6", "BITMAP7", "BITMAP8", "Сортировать");

    auto& confirm = make<THIMessage>(*panel_);
    confirm.Message = "Вы уверены, что хотите очистить базу?";
    confirm.Type = 2;  // Yes, No; no icon, an empty title

    link(remove_->click, ports(), Out::remove);
    link(clear_->click, confirm, THIMessage::In::show);
    link(confirm.yes, ports(), Out::clear);
    link(saveAll_->click, ports(), Out::saveAll);
    link(sort_->click, ports(), Out::sort);
}

}  // namespace citrelle
