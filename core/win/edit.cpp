/*
 * Wraps the system's EDIT control as a one-line field with a cue text. Inputs clear or focus it,
 * Esc empties it, and the control's own change notice, reflected back from the parent, sends the
 * current text out through `changed`.
 */
#include "core/win/edit.h"

#include <commctrl.h>

namespace citrelle {

THIEdit::THIEdit(Win& parent, const WinSettings& window, const EditSettings& settings)
    : Win(parent, window), cue_(settings.Cue) {
    Creation c;
    c.systemClass = L"EDIT";
    c.style = ES_AUTOHSCROLL | WS_TABSTOP;
    c.exStyle = WS_EX_CLIENTEDGE;
    create(c);
    if (!handle() || settings.Cue.empty()) return;
    const std::wstring cue = wide(settings.Cue);
    // FALSE hides the cue as soon as the field has the focus. The message is sent, not posted, so
    // the local string lives long enough.
    SendMessageW(handle(), EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(cue.c_str()));
}

THIEdit::~THIEdit() {
    destroyWindow();
}

void THIEdit::work(std::uint16_t port, TData& d) {
    switch (port) {
    case In::clear: setWindowText({}); break;
    case In::focus:
        if (!handle()) break;
        SetFocus(handle());
        // Selects the whole text, so that typing replaces it.
        SendMessageW(handle(), EM_SETSEL, 0, -1);
        break;
    default:
        if (!workWinInput(*this, port, In::visible, d)) Element::work(port, d);
        break;
    }
}

void THIEdit::get(std::uint16_t port, TData& out) {
    switch (port) {
    case Get::text: out = TData::of(windowText()); break;
    case Get::handle: out = TData::of(handleValue()); break;
    default: Win::get(port, out); break;
    }
}

LRESULT THIEdit::onMessage(UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_KEYDOWN && w == VK_ESCAPE) {
        // An empty field is left alone, but the key is used up either way.
        if (GetWindowTextLengthW(handle()) > 0) setWindowText({});
        return 0;
    }
    // The Esc character would only beep.
    if (msg == WM_CHAR && w == VK_ESCAPE) return 0;
    return Win::onMessage(msg, w, l);
}

bool THIEdit::onReflected(UINT msg, WPARAM w, LPARAM l, LRESULT& result) {
    // The notification code is in the high word of w.
    if (msg == WM_COMMAND && HIWORD(w) == EN_CHANGE) {
        fireText(changed, windowText());
        result = 0;
        return true;
    }
    return Win::onReflected(msg, w, l, result);
}

std::string THIEdit::accessibleName() const {
    // With no name given, the cue tells a screen reader what the field is for.
    return givenAccessibleName().empty() ? cue_ : givenAccessibleName();
}

}  // namespace citrelle
