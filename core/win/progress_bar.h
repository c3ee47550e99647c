// A progress bar painted by the program: a framed gradient bar whose filled
// part is (width - 2) * position / Max pixels wide, with a caption.
#pragma once

#include <string>

#include "core/win/win.h"

namespace citrelle {

// The look of one part of the bar.
struct BarColors {
    std::uint32_t from = webColor(0xFFFFFF);  // gradient, top
    std::uint32_t to = webColor(0xA6CAF0);    // gradient, bottom
    std::uint32_t text = webColor(0x000000);
    std::uint32_t shadow = webColor(0xFFFFFF);
    std::uint32_t border = webColor(0xA0A0A4);
    int shadowOffset = 0;
    int gradientStyle = 5;
};

struct ProgressBarSettings {
    std::int32_t Max = 100;
    std::string Caption = "%";
    BarColors Filled;  // the filled part
    BarColors Empty{webColor(0xFFFFFF), webColor(0x808080), webColor(0x000000), webColor(0x808080),
                    webColor(0xA0A0A4), 2, 5};  // the rest of the bar
};

class ThiProgressBarEx : public Win {
public:
    struct In {
        enum : std::uint16_t { position = 0 };
    };
    struct Get {
        enum : std::uint16_t { handle = 0 };
    };

    ThiProgressBarEx(Win& parent, const WinSettings& window, const ProgressBarSettings& settings = {});
    ~ThiProgressBarEx() override;

    void work(std::uint16_t port, TData& d) override;
    void get(std::uint16_t port, TData& out) override;

    std::int32_t position() const { return position_; }

    // The value is the part done, in per cent.
    long accessibleRole() const override { return ROLE_SYSTEM_PROGRESSBAR; }
    std::string accessibleValue() const override;
    long accessibleStates() const override { return STATE_SYSTEM_READONLY; }
    // Width in pixels of the filled part at the present size.
    int filledWidth() const;

protected:
    LRESULT onMessage(UINT msg, WPARAM w, LPARAM l) override;

private:
    void paintClient(HDC dc) override;

    ProgressBarSettings settings_;
    std::int32_t position_ = 0;
};

}  // namespace citrelle
