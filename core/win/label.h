// One line of static text that can act as a link: while the pointer is over
// it, its colour, cursor and underline change; a click fires `click`. A label
// set up as a link is a link to assistive tools and a stop for Tab, shows the
// focus and follows Enter as a click.
#pragma once

#include <string>

#include "core/win/win.h"
#include "core/win/win_inputs.h"

namespace citrelle {

namespace alignment {
inline constexpr int Left = 0, Right = 1, Center = 2;
}

struct LabelSettings {
    std::string Caption;
    int Alignment = alignment::Left;
    std::uint32_t HoverColor = 0;  // font colour while the pointer is over the label; 0: no change
    // Non-zero: the pointer shows the system's hand while over the label. (The
    // number itself names no cursor of this system, so only zero or not counts.)
    int HoverCursor = 0;
    bool HoverUnderline = false;
    bool Link = false;
};

class THILabel : public Win {
public:
    struct In {
        enum : std::uint16_t { text = 0, visible, enabled, raise, lower, font };
    };
    struct Get {
        enum : std::uint16_t { text = 0, handle = 1 };
    };

    THILabel(Win& parent, const WinSettings& window, const LabelSettings& settings = {});
    ~THILabel() override;

    Output click;    // NULL
    DataInput text;  // for the `text` input; the caption comes from the item when unjoined

    void work(std::uint16_t port, TData& d) override;
    void get(std::uint16_t port, TData& out) override;

    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& caption);

    bool hovered() const { return hovered_; }
    bool underlined() const { return underlined_; }
    // The colour the text is drawn in now.
    COLORREF currentColor() const;

    long accessibleRole() const override { return settings_.Link ? ROLE_SYSTEM_LINK : ROLE_SYSTEM_STATICTEXT; }
    // A link's name says where it leads: its hint with the caption, unless the hint names it already.
    std::string accessibleName() const override;
    long accessibleStates() const override { return settings_.Link ? STATE_SYSTEM_LINKED : STATE_SYSTEM_READONLY; }
    std::string accessibleAction() const override { return settings_.Link ? "Перейти" : ""; }

protected:
    LRESULT onMessage(UINT msg, WPARAM w, LPARAM l) override;
    void onMouseLeave() override;

private:
    void paintClient(HDC dc) override;
    void enter();
    HFONT currentFont();

    LabelSettings settings_;
    std::string caption_;
    bool hovered_ = false;
    bool underlined_ = false;
    bool pressed_ = false;
    // The font with the underline the other way round, made from `alternateOf_`.
    UniqueFont alternate_;
    HFONT alternateOf_ = nullptr;
};

}  // namespace citrelle
