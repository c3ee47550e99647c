// A push button drawn as a box with rounded corners and a vertical colour
// gradient, with its own look in each of four states: normal, pointer over,
// pressed and disabled. It takes the keyboard focus like any button (a click
// gives it the focus, which a dotted frame shows), and Space or Enter click
// it. Its caption is the window text.
#pragma once

#include <array>
#include <string>

#include "core/win/win.h"
#include "core/win/win_inputs.h"

namespace citrelle {

// The look of one state. Colours as in WinSettings.
struct ButtonLook {
    std::uint32_t from;    // gradient, top
    std::uint32_t to;      // gradient, bottom
    std::uint32_t text;
    std::uint32_t shadow;  // the caption again, `shadowOffset` pixels right and down, under it
    std::uint32_t border;
    int shadowOffset;
};

enum class ButtonState { normal = 0, over = 1, pressed = 2, disabled = 3 };

// The looks of the program's gradient buttons, by ButtonState.
inline constexpr std::array<ButtonLook, 4> kButtonLooks{{
    {webColor(0xFFFBF0), webColor(0xFF0000), webColor(0x000000), webColor(0xFFFFFF), webColor(0xA0A0A4), 0},
    {webColor(0xFF0000), webColor(0xFFFFFF), webColor(0x000000), webColor(0x808080), webColor(0x808080), 1},
    {webColor(0xFFFBF0), webColor(0xFF0000), webColor(0x000000), webColor(0x808080), webColor(0xA0A0A4), -1},
    {webColor(0xFFFFFF), webColor(0x808080), webColor(0x808080), webColor(0xFFFFFF), webColor(0xA0A0A4), 1},
}};

struct ButtonExSettings {
    std::string Caption;
    SIZE CornerSize{10, 10};  // width and height of the corner curve
    TData Data;               // a copy goes out with every click
    std::array<ButtonLook, 4> Looks = kButtonLooks;
};

class ThiButtonEx : public Win {
public:
    struct In {
        enum : std::uint16_t { visible = 0, enabled, raise, lower, font };
    };
    struct Get {
        enum : std::uint16_t { handle = 0 };
    };

    ThiButtonEx(Win& parent, const WinSettings& window, const ButtonExSettings& settings = {});
    ~ThiButtonEx() override;

    Output click;

    void work(std::uint16_t port, TData& d) override;
    void get(std::uint16_t port, TData& out) override;

    ButtonState state() const;
    std::string caption() const;

    long accessibleRole() const override { return ROLE_SYSTEM_PUSHBUTTON; }
    std::string accessibleAction() const override { return "Нажать"; }

    // The system class all gradient buttons are made of.
    static const wchar_t* windowClass();

protected:
    LRESULT onMessage(UINT msg, WPARAM w, LPARAM l) override;
    void onMouseLeave() override;

private:
    void paintClient(HDC dc) override;
    void clicked();
    void redraw();
    bool inside(LPARAM at) const;

    ButtonExSettings settings_;
    bool hot_ = false;        // the pointer is over the button
    bool mouseDown_ = false;  // the left button went down here and the button holds the capture
    bool spaceDown_ = false;
};

}  // namespace citrelle
