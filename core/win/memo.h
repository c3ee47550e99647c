// A multi-line text box: read-only, wrapping, vertical scroll bar, keeps the
// selection shown when it loses the focus.
#pragma once

#include <string>

#include "core/win/win.h"

namespace citrelle {

struct MemoSettings {
    int ScrollBars = 2;  // 0 none, 1 horizontal (no wrapping), 2 vertical, 3 both
    bool ReadOnly = true;
    std::string Text;
    std::string FileName;  // for `save` when the data input `file` is not joined
};

class THIMemo : public Win {
public:
    struct In {
        enum : std::uint16_t {
            clear = 1,
            settext = 3,
            save = 5,
            font = 6,
            raise = 7,
            lower = 8,
            visible = 9,
            enabled = 10,
        };
    };
    struct Get {
        enum : std::uint16_t { text = 0, handle = 1 };
    };

    THIMemo(Win& parent, const WinSettings& window, const MemoSettings& settings = {});
    ~THIMemo() override;

    Output changed;
    DataInput file;

    void work(std::uint16_t port, TData& d) override;
    void get(std::uint16_t port, TData& out) override;

    // Replaces the whole text. Every line break shows as one, also a lone CR or LF.
    void setWindowText(const std::string& text) override;

    // Text (read-only unless set otherwise) with the name given; its value is its text.
    long accessibleRole() const override { return ROLE_SYSTEM_TEXT; }
    std::string accessibleName() const override { return givenAccessibleName(); }
    std::string accessibleValue() const override { return windowText(); }
    long accessibleStates() const override { return settings_.ReadOnly ? STATE_SYSTEM_READONLY : 0; }

private:
    MemoSettings settings_;
};

}  // namespace citrelle
