// A container window with bevels: its children are placed and docked inside
// the frame the bevels and the border leave.
#pragma once

#include "core/win/win.h"
#include "core/win/win_inputs.h"

namespace citrelle {

namespace bevel {
inline constexpr int None = 0, Lowered = 1, Raised = 2;
}

struct PanelSettings {
    int BevelOuter = bevel::None;
    int BevelInner = bevel::None;
    int BevelWidth = 1;   // pixels of each bevel that is set; a set bevel shows at least one
    int BorderWidth = 0;  // a plain frame in the panel colour between the bevels
};

class THIPanel : public Win {
public:
    struct In {
        enum : std::uint16_t { visible = 0, enabled, raise, lower, font };
    };
    struct Get {
        enum : std::uint16_t { handle = 0 };
    };

    THIPanel(Win& parent, const WinSettings& window, const PanelSettings& settings = {});
    ~THIPanel() override;

    void work(std::uint16_t port, TData& d) override;
    void get(std::uint16_t port, TData& out) override;

    const PanelSettings& panelSettings() const { return settings_; }
    // Pixels from the edge to where the children go: outer bevel, border, inner bevel.
    int frameWidth() const;

protected:
    LRESULT onMessage(UINT msg, WPARAM w, LPARAM l) override;
    RECT dockArea() const override;

private:
    void paintClient(HDC dc) override;
    // The widths of a bevel of this kind and of the border at the window's DPI.
    int bevelWidth(int kind) const;
    int borderWidth() const;

    PanelSettings settings_;
};

}  // namespace citrelle
