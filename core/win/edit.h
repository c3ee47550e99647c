// A one-line text box the user types in: its text goes out as it changes, Esc
// empties it, and Tab reaches it. `Cue` is shown greyed while it is empty and
// has no focus (the search field's "Поиск").
#pragma once

#include <string>

#include "core/win/win.h"
#include "core/win/win_inputs.h"

namespace citrelle {

struct EditSettings {
    std::string Cue;
};

class THIEdit : public Win {
public:
    struct In {
        // `focus`: takes the keyboard focus with its whole text selected.
        enum : std::uint16_t { clear = 0, focus = 1, visible = 2 };
    };
    struct Get {
        enum : std::uint16_t { text = 0, handle = 1 };
    };

    THIEdit(Win& parent, const WinSettings& window, const EditSettings& settings = {});
    ~THIEdit() override;

    Output changed;  // the text, after every change (typed, pasted, cleared)

    // Editable text named by the name given, else by its cue; its value is its text.
    long accessibleRole() const override { return ROLE_SYSTEM_TEXT; }
    std::string accessibleName() const override;
    std::string accessibleValue() const override { return windowText(); }

    void work(std::uint16_t port, TData& d) override;
    void get(std::uint16_t port, TData& out) override;

protected:
    LRESULT onMessage(UINT msg, WPARAM w, LPARAM l) override;
    bool onReflected(UINT msg, WPARAM w, LPARAM l, LRESULT& result) override;

private:
    std::string cue_;
};

}  // namespace citrelle
