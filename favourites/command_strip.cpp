/*
 * Builds the strip's panel, puts the buttons on it and links their clicks to the container's
 * outputs. Delete, save all and sort go straight out, while clear first passes through a message
 * element. The panel has to be made first, since the buttons and the message take it as their
 * parent.
 */
#include "favourites/command_strip.h"

#include "core/win/img_btn.h"
#include "core/win/message.h"
#include "core/win/panel.h"

namespace citrelle {

namespace {

const std::uint32_t kStripColor = webColor(0xFFFBF0);

}  // namespace

TClassChildPanelEx_D56720::TClassChildPanelEx_D56720(Win& parent) : Container(In::count, Get::count) {
    // Bottom docking keeps the height of 21 and takes the width from the parent's free area, so
    // Left, Top and Width are only the designed place.
    const WinSettings strip{.Left = 1, .Top = 299, .Width = 527, .Height = 21, .Align = align::Bottom,
                            .Color = kStripColor};
    panel_ = &make<THIPanel>(parent, strip,
                             PanelSettings{.BevelOuter = bevel::None, .BevelInner = bevel::Raised, .BevelWidth = 1,
                                           .BorderWidth = 1});
    // Captures `this` because make() gives the new button to this container; the reference
    // returned stays owned there.
    const auto button = [this](int left, std::string hint, const char* normal, const char* hot, const char* pressed,
                               const char* label) -> THIImgBtn& {
        const WinSettings at{.Left = left, .Top = 0, .Width = 85, .Height = 20, .Hint = std::move(hint)};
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
    // The click only shows the question. Just the `yes` output is linked, so answering No fires
    // nothing.
    link(clear_->click, confirm, THIMessage::In::show);
    link(confirm.yes, ports(), Out::clear);
    link(saveAll_->click, ports(), Out::saveAll);
    link(sort_->click, ports(), Out::sort);
}

}  // namespace citrelle
