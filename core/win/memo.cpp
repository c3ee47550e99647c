#include "core/win/memo.h"

#include "core/text_rules.h"
#include "core/win/gdi.h"
#include "core/win/file_io.h"

namespace citrelle {

THIMemo::THIMemo(Win& parent, const WinSettings& window, const MemoSettings& settings)
    : Win(parent, window), settings_(settings) {
    Creation c;
    c.systemClass = L"EDIT";
    c.style = ES_MULTILINE | ES_NOHIDESEL | ES_AUTOVSCROLL;
    if (settings_.ReadOnly) c.style |= ES_READONLY;
    if (settings_.ScrollBars & 2) c.style |= WS_VSCROLL;
    if (settings_.ScrollBars & 1) c.style |= WS_HSCROLL | ES_AUTOHSCROLL;
    c.exStyle = WS_EX_CLIENTEDGE;
    create(c);
    if (!handle()) return;
    SendMessageW(handle(), EM_SETLIMITTEXT, 0, 0);
    setWindowText(settings_.Text);
}

THIMemo::~THIMemo() {
    destroyWindow();
}

void THIMemo::setWindowText(const std::string& text) {
    // A visible box draws its themed scroll bar at once each time the new text sets
    // its range (twice a text, some 5 ms each under Wine); paused, it draws once.
    const DrawingPause pause(handle());
    // The EDIT control breaks lines only at CR LF.
    Win::setWindowText(normalizeLineBreaks(text));
}

void THIMemo::work(std::uint16_t port, TData& d) {
    switch (port) {
    case In::clear:
        setWindowText({});
        fireNull(changed);
        break;
    case In::settext:
        setWindowText(toText(d));
        fireNull(changed);
        break;
    case In::save: {
        std::string name = readText(d, file, settings_.FileName);
        writeWholeFile(name, memoText(windowText()));
        break;
    }
    case In::font:
        applyFont(d);
        break;
    case In::raise:
        raise();
        break;
    case In::lower:
        lower();
        break;
    case In::visible:
        setVisible(isTrue(d));
        break;
    case In::enabled:
        setEnabled(isTrue(d));
        break;
    default:
        Element::work(port, d);
        break;
    }
}

void THIMemo::get(std::uint16_t port, TData& out) {
    switch (port) {
    case Get::text:
        out = TData::of(memoText(windowText()));
        break;
    case Get::handle:
        out = TData::of(handleValue());
        break;
    default:
        Win::get(port, out);
    }
}

}  // namespace citrelle
