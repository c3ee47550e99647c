/*
 * Draws a gradient button off-screen and turns mouse, keyboard and BM_CLICK messages into the
 * click output. Three flags, hot_, mouseDown_ and spaceDown_, hold the interaction: onMessage and
 * onMouseLeave change them and call redraw, and the next paint asks state() which look they add up
 * to. A mouse press lasts as long as the capture, so WM_CAPTURECHANGED is where it ends, however
 * the capture was lost.
 */
#include "core/win/button_ex.h"

#include "core/win/gdi.h"
#include "core/win/window_class.h"

#include <algorithm>

namespace citrelle {

namespace {

// Multiplies before dividing, so whole numbers suffice: 255 to 0 at step 1 of 3 gives 255 - 85 =
// 170. Step 0 gives `from` and step `steps` gives exactly `to`; `steps` must not be 0.
COLORREF blend(COLORREF from, COLORREF to, int step, int steps) {
    auto channel = [&](int a, int b) { return a + (b - a) * step / steps; };
    return RGB(channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
               channel(GetBValue(from), GetBValue(to)));
}

}  // namespace

const wchar_t* ThiButtonEx::windowClass() {
    // The class only names the control; the element does all the work through
    // the window's subclass.
    static const wchar_t* const name = registerWindowClass({.name = L"CitrelleGradientButton",
                                                            .procedure = &DefWindowProcW,
                                                            .style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                                            .arrowCursor = true});
    return name;
}

ThiButtonEx::ThiButtonEx(Win& parent, const WinSettings& window, const ButtonExSettings& settings)
    : Win(parent, window), settings_(settings) {
    Creation c;
    c.systemClass = windowClass();
    c.style = WS_TABSTOP;
    c.text = settings_.Caption;
    // Without a registered class no window is made; state() then answers disabled and caption()
    // the text from the settings.
    if (c.systemClass) create(c);
}

ThiButtonEx::~ThiButtonEx() {
    // Done here because in the base destructor virtual calls no longer reach this class's
    // onMessage.
    destroyWindow();
}

void ThiButtonEx::work(std::uint16_t port, TData& d) {
    if (!workWinInput(*this, port, In::visible, d)) Element::work(port, d);
}

void ThiButtonEx::get(std::uint16_t port, TData& out) {
    if (port == Get::handle) out = TData::of(handleValue());
    else Win::get(port, out);
}

ButtonState ThiButtonEx::state() const {
    if (!handle() || !IsWindowEnabled(handle())) return ButtonState::disabled;
    // A mouse press shows only while the pointer is over the button; dragged off, it looks normal
    // although the press goes on. Space needs no pointer.
    if ((mouseDown_ && hot_) || spaceDown_) return ButtonState::pressed;
    if (hot_) return ButtonState::over;
    return ButtonState::normal;
}

std::string ThiButtonEx::caption() const {
    return handle() ? windowText() : settings_.Caption;
}

void ThiButtonEx::clicked() {
    // Messages posted straight to a disabled button do not click it.
    if (!IsWindowEnabled(handle())) return;
    TData d = settings_.Data;
    fire(click, d);
}

void ThiButtonEx::redraw() {
    // No background erase is needed, since paintClient covers the whole client area.
    if (handle()) InvalidateRect(handle(), nullptr, FALSE);
}

bool ThiButtonEx::inside(LPARAM at) const {
    RECT r;
    GetClientRect(handle(), &r);
    // The casts keep the sign: under capture the pointer can be left of or above the window, and
    // 65531 in the low word means -5.
    POINT p{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    return PtInRect(&r, p) != FALSE;
}

void ThiButtonEx::paintClient(HDC target) {
    RECT client;
    GetClientRect(handle(), &client);
    const int w = client.right, h = client.bottom;
    if (w <= 0 || h <= 0) return;
    OffscreenPicture picture(target, w, h);
    if (!picture.ready()) return;
    HDC dc = picture.dc();
    const ButtonLook& look = settings_.Looks[static_cast<std::size_t>(state())];
    const int cx = scaled(settings_.CornerSize.cx), cy = scaled(settings_.CornerSize.cy);

    // This colour stays visible in the corners outside the rounded shape.
    fillSolid(dc, client, GetSysColor(COLOR_BTNFACE));

    // The gradient runs from the first row inside the border to the last one.
    if (UniqueRegion shape{CreateRoundRectRgn(0, 0, w + 1, h + 1, cx, cy)}) {
        // A region leaves out its right and bottom edges, hence w + 1 and h + 1 above. The clip
        // keeps the row fills below inside the curve.
        SelectClipRgn(dc, shape.get());
        const COLORREF from = resolveColor(look.from), to = resolveColor(look.to);
        // With h = 30 there are 27 steps: rows 0 and 1 take step 0, rows 28 and 29 step 27. The
        // minimum of 1 keeps blend from dividing by zero in very low buttons.
        const int steps = std::max(h - 3, 1);
        for (int y = 0; y < h; ++y) {
            int step = std::clamp(y - 1, 0, steps);
            fillSolid(dc, RECT{0, y, w, y + 1}, blend(from, to, step, steps));
        }
        SelectClipRgn(dc, nullptr);
    }
    // A border wider than a pixel is drawn inside the shape, where the clip keeps it whole.
    const int border = scaled(1);
    if (UniquePen pen{CreatePen(border > 1 ? PS_INSIDEFRAME : PS_SOLID, border, resolveColor(look.border))}) {
        Selection outline(dc, pen.get());
        // RoundRect also fills its inside; the hollow brush leaves the gradient standing.
        Selection hollow(dc, GetStockObject(NULL_BRUSH));
        RoundRect(dc, 0, 0, w, h, cx, cy);
    }

    std::wstring text = wide(caption());
    Selection font(dc, this->font());
    SetBkMode(dc, TRANSPARENT);
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    // Drawn first so that the caption lies over it. A negative offset, as in the pressed look,
    // moves the shadow left and up.
    if (look.shadowOffset != 0) {
        RECT shadow = client;
        OffsetRect(&shadow, scaled(look.shadowOffset), scaled(look.shadowOffset));
        SetTextColor(dc, resolveColor(look.shadow));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &shadow, format);
    }
    SetTextColor(dc, resolveColor(look.text));
    RECT r = client;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);

    if (GetFocus() == handle()) {
        RECT focus = client;
        InflateRect(&focus, -scaled(3), -scaled(3));
        // In a very small button the inset leaves nothing to frame.
        if (focus.right > focus.left && focus.bottom > focus.top) {
            SetTextColor(dc, RGB(0, 0, 0));
            SetBkColor(dc, RGB(255, 255, 255));
            DrawFocusRect(dc, &focus);
        }
    }
    picture.copyTo(target);
}

void ThiButtonEx::onMouseLeave() {
    // While the button holds the capture, moves outside it still come here.
    if (!mouseDown_ && hot_) {
        hot_ = false;
        redraw();
    }
}

LRESULT ThiButtonEx::onMessage(UINT msg, WPARAM w, LPARAM l) {
    LRESULT painted = 0;
    if (paintMessage(msg, w, painted)) return painted;
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    // A click asked for by message (an assistive tool's default action), as a push button takes it.
    case BM_CLICK:
        clicked();
        return 0;
    case WM_SETTEXT: {
        // The base goes first, so that the new text is in place when the caption is painted again.
        LRESULT r = Win::onMessage(msg, w, l);
        redraw();
        return r;
    }
    case WM_ENABLE:
        if (!w) {
            spaceDown_ = false;
            hot_ = false;
            // Sends WM_CAPTURECHANGED at once, which clears mouseDown_; the later button-up then
            // finds no press and does not click.
            if (mouseDown_) ReleaseCapture();
        }
        redraw();
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // With the focus gone the key-up would go to another window, so the press is dropped
        // without a click.
        spaceDown_ = false;
        redraw();
        return 0;
    case WM_MOUSEMOVE: {
        // The system reports a leave once per request, so it is asked for again as the pointer
        // moves.
        trackMouseLeave();
        bool over = inside(l);
        if (over != hot_) {
            hot_ = over;
            redraw();
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    // CS_DBLCLKS turns the second press of a quick pair into this message; taken as a plain press,
    // it gives a second click.
    case WM_LBUTTONDBLCLK:
        if (!IsWindowEnabled(handle())) return 0;
        if (GetFocus() != handle()) SetFocus(handle());
        SetCapture(handle());
        mouseDown_ = true;
        hot_ = inside(l);
        redraw();
        return 0;
    case WM_LBUTTONUP: {
        if (!mouseDown_) return 0;
        // Read before the release, whose WM_CAPTURECHANGED sets hot_ anew from the current pointer
        // position. The click comes last, when the press is already over.
        const bool over = inside(l);
        ReleaseCapture();  // WM_CAPTURECHANGED ends the press
        if (over) clicked();
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (mouseDown_) {
            mouseDown_ = false;
            // Where the pointer is now decides whether the button stays lit.
            POINT p{};
            GetCursorPos(&p);
            ScreenToClient(handle(), &p);
            hot_ = IsWindowEnabled(handle()) && inside(MAKELPARAM(p.x, p.y));
            if (hot_) trackMouseLeave();
            redraw();
        }
        return 0;
    case WM_KEYDOWN:
        if (w == VK_SPACE) {
            // A held key repeats WM_KEYDOWN; only the first one starts the press.
            if (!spaceDown_ && IsWindowEnabled(handle())) {
                spaceDown_ = true;
                redraw();
            }
            return 0;
        }
        if (w == VK_RETURN) {
            clicked();
            return 0;
        }
        break;
    case WM_KEYUP:
        if (w == VK_SPACE && spaceDown_) {
            // Cleared before the click, so that whatever the click sets off finds the button
            // released.
            spaceDown_ = false;
            redraw();
            clicked();
            return 0;
        }
        break;
    default:
        break;
    }
    return Win::onMessage(msg, w, l);
}

}  // namespace citrelle
