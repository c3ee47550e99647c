/*
 * Paints one line of text in a window of its own and fires `click` for the mouse, and for Enter or
 * BM_CLICK when it is a link. Mouse messages and new captions or fonts only change `caption_`,
 * `hovered_`, `pressed_` and `underlined_` and ask for a repaint; `paintClient` then derives the
 * colour and font from them through `currentColor` and `currentFont`.
 */
#include "core/win/label.h"

#include "core/win/gdi.h"

namespace citrelle {

THILabel::THILabel(Win& parent, const WinSettings& window, const LabelSettings& settings)
    : Win(parent, window), settings_(settings), caption_(settings.Caption),
      underlined_((window.Font.style & 4) != 0) {
    Creation c;
    c.text = caption_;
    if (settings_.Link) c.style = WS_TABSTOP;
    create(c);
}

THILabel::~THILabel() {
    destroyWindow();
}

void THILabel::setCaption(const std::string& caption) {
    caption_ = caption;
    if (!handle()) return;
    // The window text too, so that screen readers read what is shown.
    setWindowText(caption_);
    InvalidateRect(handle(), nullptr, TRUE);
}

void THILabel::work(std::uint16_t port, TData& d) {
    if (port == In::text) {
        setCaption(readText(d, text));
        return;
    }
    // `underlined_` has to follow the new font's own flag; otherwise `currentFont` would see a
    // mismatch and draw a copy with the underline switched back.
    if (port == In::font && d.type == DataType::Font && d.font) underlined_ = (d.font->style & 4) != 0;
    if (!workWinInput(*this, port, In::visible, d)) return Element::work(port, d);
    if (port == In::font && handle()) InvalidateRect(handle(), nullptr, TRUE);
}

void THILabel::get(std::uint16_t port, TData& out) {
    switch (port) {
    case Get::text: out = TData::of(caption_); break;
    case Get::handle: out = TData::of(handleValue()); break;
    default: Win::get(port, out); break;
    }
}

COLORREF THILabel::currentColor() const {
    if (hovered_ && settings_.HoverColor != 0) return resolveColor(settings_.HoverColor);
    return textColor();
}

void THILabel::enter() {
    hovered_ = true;
    if (settings_.HoverUnderline) underlined_ = true;
    trackMouseLeave();
    InvalidateRect(handle(), nullptr, TRUE);
}

void THILabel::onMouseLeave() {
    hovered_ = false;
    // A press that leaves the label is forgotten, so coming back and releasing the button there
    // does not click.
    pressed_ = false;
    if (settings_.HoverUnderline) underlined_ = false;
    InvalidateRect(handle(), nullptr, TRUE);
}

HFONT THILabel::currentFont() {
    HFONT base = font();
    if (!base) return nullptr;
    LOGFONTW lf{};
    if (!GetObjectW(base, sizeof lf, &lf)) return base;
    // With a plain base font and `underlined_` true, the two differ and an underlined copy is
    // made; when the pointer leaves they agree again and the base is used. The copy is reached
    // only when the base has the wrong underline, so it always holds the opposite one and needs
    // remaking only for another base font.
    if ((lf.lfUnderline != 0) == underlined_) return base;
    if (!alternate_ || alternateOf_ != base) {
        lf.lfUnderline = underlined_ ? TRUE : FALSE;
        alternate_.reset(CreateFontIndirectW(&lf));
        alternateOf_ = base;
    }
    return alternate_ ? alternate_.get() : base;
}

void THILabel::paintClient(HDC dc) {
    RECT r;
    GetClientRect(handle(), &r);
    FillRect(dc, &r, backBrush());
    Selection font(dc, currentFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, currentColor());
    UINT format = DT_SINGLELINE | DT_NOPREFIX;
    switch (settings_.Alignment) {
    case alignment::Right: format |= DT_RIGHT; break;
    case alignment::Center: format |= DT_CENTER; break;
    default: format |= DT_LEFT; break;
    }
    std::wstring caption = wide(caption_);
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &r, format);
    if (GetFocus() == handle()) {
        // DrawFocusRect depends on the DC's colours, so they are set to black and white whatever
        // colour the caption was drawn in.
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        DrawFocusRect(dc, &r);
    }
}

// For a link captioned "News", the hint "Open News" is used alone because it contains the caption,
// while "Open in browser" becomes "Open in browser News". A name given explicitly goes before
// both.
std::string THILabel::accessibleName() const {
    if (!givenAccessibleName().empty()) return givenAccessibleName();
    const std::string& hint = settings().Hint;
    if (!settings_.Link || hint.empty()) return caption_;
    return hint.find(caption_) != std::string::npos ? hint : hint + " " + caption_;
}

LRESULT THILabel::onMessage(UINT msg, WPARAM w, LPARAM l) {
    LRESULT painted = 0;
    if (paintMessage(msg, w, painted)) return painted;
    switch (msg) {
    case WM_MOUSEMOVE:
        if (!hovered_) enter();
        break;
    case WM_SETCURSOR:
        if (hovered_ && settings_.HoverCursor != 0 && LOWORD(l) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));  // IDC_HAND
            // TRUE ends the handling here; passing the message on would let the default procedure
            // set the cursor again.
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN:
        pressed_ = true;
        return 0;
    // `paintClient` draws the focus frame only while the label has the focus, so both changes need
    // a repaint.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(handle(), nullptr, TRUE);
        return 0;
    case WM_KEYDOWN:
        if (settings_.Link && w == VK_RETURN) {
            fireNull(click);
            return 0;
        }
        break;
    // A click asked for by message (an assistive tool's default action).
    case BM_CLICK:
        if (settings_.Link) fireNull(click);
        return 0;
    case WM_LBUTTONUP:
        if (pressed_) {
            // Cleared before the chain runs, so the press is already over if `click` leads to more
            // messages for this label.
            pressed_ = false;
            fireNull(click);
        }
        return 0;
    default:
        break;
    }
    return Win::onMessage(msg, w, l);
}

}  // namespace citrelle
