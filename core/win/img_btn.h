// A push button that shows one bitmap per state, loaded by name from the
// program's bitmap resources. Its caption is its window text (what a screen
// reader says); Tab reaches it and Space presses it, like any push button.
#pragma once

#include <string>

#include "core/win/win.h"
#include "core/win/win_inputs.h"

namespace citrelle {

struct ImgBtnSettings {
    std::string Caption;  // the window text; the images carry the visible label
    // Resource names; an empty or missing one draws no image in its state.
    std::string ImageNormal;
    std::string ImageHot;
    std::string ImagePressed;
    std::string ImageDisabled;
    bool Flat = false;  // shows ImageHot while the pointer is over the button
    // A page tab to assistive tools: the one in front of the other tabs among
    // its siblings is the selected one.
    bool Tab = false;
};

class THIImgBtn : public Win {
public:
    struct In {
        enum : std::uint16_t { visible = 0, enabled, raise, lower, font };
    };
    struct Get {
        enum : std::uint16_t { handle = 0 };
    };

    THIImgBtn(Win& parent, const WinSettings& window, const ImgBtnSettings& settings = {});
    ~THIImgBtn() override;

    Output click;  // NULL

    void work(std::uint16_t port, TData& d) override;
    void get(std::uint16_t port, TData& out) override;

    bool hot() const { return hot_; }

    long accessibleRole() const override { return settings_.Tab ? ROLE_SYSTEM_PAGETAB : ROLE_SYSTEM_PUSHBUTTON; }
    long accessibleStates() const override;
    std::string accessibleAction() const override { return settings_.Tab ? "Переключить" : "Нажать"; }

protected:
    LRESULT onMessage(UINT msg, WPARAM w, LPARAM l) override;
    void onMouseLeave() override;
    bool onReflected(UINT msg, WPARAM w, LPARAM l, LRESULT& result) override;

private:
    // One state's image; nullptr when it has none.
    enum State { normal = 0, hotState, pressed, disabled };
    HBITMAP image(State state);
    void draw(const DRAWITEMSTRUCT& item);

    ImgBtnSettings settings_;
    // Loaded when a state is first drawn: most buttons are never pressed or
    // disabled, and a launch need not wait for images it may never show.
    UniqueBitmap images_[4];
    bool loaded_[4] = {};
    bool hot_ = false;
};

}  // namespace citrelle
