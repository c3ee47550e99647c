/*
 * Shows an owner-drawn system button as one bitmap for its current state. The system's WM_DRAWITEM
 * and BN_CLICKED notices come in through `onReflected`, which paints with `draw` or fires `click`.
 * `draw` picks the state from the item's flags and `hot_`, and takes the bitmap from `image`. The
 * first mouse move sets `hot_` and `onMouseLeave` clears it, each asking for a repaint when `Flat`
 * is set.
 */
#include "core/win/img_btn.h"

#include "core/win/gdi.h"

namespace citrelle {

namespace {

HBITMAP loadBitmap(const std::string& name) {
    if (name.empty()) return nullptr;
    return LoadBitmapW(GetModuleHandleW(nullptr), wide(name).c_str());
}

// The bitmap at `dpi`: copied as it is at 96, each pixel repeated at whole
// scales so that it stays crisp, smoothed in between.
void drawBitmap(HDC dc, const RECT& at, HBITMAP bitmap, int dpi) {
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) return;
    UniqueDC source(CreateCompatibleDC(dc));
    if (!source) return;
    Selection selected(source.get(), bitmap);
    if (dpi == kDesignDpi) {
        BitBlt(dc, at.left, at.top, info.bmWidth, info.bmHeight, source.get(), 0, 0, SRCCOPY);
        return;
    }
    // At 192 dpi, 192 % 96 is 0, so pixels are repeated unblended; at 144 dpi the remainder is 48,
    // so HALFTONE averages them.
    const int mode = SetStretchBltMode(dc, dpi % kDesignDpi == 0 ? COLORONCOLOR : HALFTONE);
    POINT origin{};
    SetBrushOrgEx(dc, 0, 0, &origin);  // HALFTONE needs it reset after the mode is set
    StretchBlt(dc, at.left, at.top, scaleToDpi(info.bmWidth, dpi), scaleToDpi(info.bmHeight, dpi), source.get(), 0,
               0, info.bmWidth, info.bmHeight, SRCCOPY);
    SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
    SetStretchBltMode(dc, mode);
}

}  // namespace

THIImgBtn::THIImgBtn(Win& parent, const WinSettings& window, const ImgBtnSettings& settings)
    : Win(parent, window), settings_(settings) {
    Creation c;
    c.systemClass = L"BUTTON";
    c.style = BS_PUSHBUTTON | BS_OWNERDRAW | WS_TABSTOP;
    c.text = settings.Caption;
    create(c);
}

// The window goes while this is still a whole THIImgBtn: once this body ends, virtual calls no
// longer reach the overrides here.
THIImgBtn::~THIImgBtn() {
    destroyWindow();
}

void THIImgBtn::work(std::uint16_t port, TData& d) {
    if (!workWinInput(*this, port, In::visible, d)) Element::work(port, d);
}

void THIImgBtn::get(std::uint16_t port, TData& out) {
    if (port == Get::handle) out = TData::of(handleValue());
    else Win::get(port, out);
}

// Of sibling tabs A, B and C with B highest in the stacking order, the walk stops at B for each of
// them: B reports selected, A and C report 0.
long THIImgBtn::accessibleStates() const {
    if (!settings_.Tab || !handle()) return 0;
    // Siblings from the top of the stacking order down: the first tab met is in front.
    for (HWND sibling = GetWindow(handle(), GW_HWNDFIRST); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        const auto* button = dynamic_cast<const THIImgBtn*>(Win::fromHandle(sibling));
        if (button && button->settings_.Tab) return sibling == handle() ? STATE_SYSTEM_SELECTED : 0;
    }
    return 0;
}

HBITMAP THIImgBtn::image(State state) {
    if (!loaded_[state]) {
        const std::string* names[] = {&settings_.ImageNormal, &settings_.ImageHot, &settings_.ImagePressed,
                                      &settings_.ImageDisabled};
        images_[state].reset(loadBitmap(*names[state]));
        // Set even when the load gave null, so a missing resource is looked up once and not at
        // every paint.
        loaded_[state] = true;
    }
    return images_[state].get();
}

void THIImgBtn::draw(const DRAWITEMSTRUCT& item) {
    HBITMAP shown = nullptr;
    // Disabled wins over pressed, and pressed over hot. Only the pressed state falls back to the
    // normal image; a missing disabled or hot image leaves the bare background.
    if (item.itemState & ODS_DISABLED) shown = image(disabled);
    else if (item.itemState & ODS_SELECTED) shown = image(pressed) ? image(pressed) : image(normal);
    else if (hot_ && settings_.Flat) shown = image(hotState);
    else shown = image(normal);
    // The hover repaints are asked for without erasing, so the previous state's image has to be
    // covered here.
    FillRect(item.hDC, &item.rcItem, backBrush());
    drawBitmap(item.hDC, item.rcItem, shown, dpi());
    // The keyboard user sees where the focus is; the mouse user does not.
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        RECT focus = item.rcItem;
        InflateRect(&focus, -scaled(3), -scaled(3));
        DrawFocusRect(item.hDC, &focus);
    }
}

bool THIImgBtn::onReflected(UINT msg, WPARAM w, LPARAM l, LRESULT& result) {
    switch (msg) {
    case WM_DRAWITEM:
        draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
        result = TRUE;
        return true;
    case WM_COMMAND:
        if (HIWORD(w) == BN_CLICKED) {
            fireNull(click);
            result = 0;
            return true;
        }
        return false;
    default:
        return Win::onReflected(msg, w, l, result);
    }
}

LRESULT THIImgBtn::onMessage(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_MOUSEMOVE:
        if (!hot_) {
            hot_ = true;
            // Leave tracking ends with each WM_MOUSELEAVE, so every new entry has to ask for it
            // again.
            trackMouseLeave();
            if (settings_.Flat) InvalidateRect(handle(), nullptr, FALSE);
        }
        break;
    default:
        break;
    }
    return Win::onMessage(msg, w, l);
}

void THIImgBtn::onMouseLeave() {
    hot_ = false;
    if (settings_.Flat) InvalidateRect(handle(), nullptr, FALSE);
}

}  // namespace citrelle
