/*
 * Draws a frame of outer bevel, plain border and inner bevel, and shrinks the docking area by the
 * same widths. Painting and docking both take their sizes from bevelWidth() and borderWidth(), so
 * the children start where the drawn frame ends.
 */
#include "core/win/panel.h"

#include <algorithm>

#include "core/win/gdi.h"

namespace citrelle {

namespace {

int bevelPixels(int kind, int width) {
    return kind == bevel::None ? 0 : std::max(width, 1);
}

// One bevel `pixels` wide along the inside of `r`; `r` shrinks by it.
void drawBevel(HDC dc, RECT& r, int kind, int pixels) {
    if (pixels == 0) return;
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF topLeft = kind == bevel::Raised ? light : dark;
    const COLORREF bottomRight = kind == bevel::Raised ? dark : light;
    // A pass draws a ring one pixel thick and moves `r` in by one on every side: two passes turn
    // 0,0,100,50 into 2,2,98,48. The loop ends early when the rectangle is used up.
    for (int i = 0; i < pixels && r.right > r.left && r.bottom > r.top; ++i) {
        fillSolid(dc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
        fillSolid(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
        fillSolid(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
        fillSolid(dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom}, bottomRight);
        InflateRect(&r, -1, -1);
    }
}

}  // namespace

THIPanel::THIPanel(Win& parent, const WinSettings& window, const PanelSettings& settings)
    : Win(parent, window), settings_(settings) {
    Creation c;
    // Keeps the background fill from painting over the child windows.
    c.style = WS_CLIPCHILDREN;
    // Tab goes on into the panel's own controls.
    c.exStyle = WS_EX_CONTROLPARENT;
    create(c);
}

// The window is destroyed here, while messages sent during its destruction still reach this
// class's overrides.
THIPanel::~THIPanel() {
    destroyWindow();
}

int THIPanel::bevelWidth(int kind) const {
    return scaled(bevelPixels(kind, settings_.BevelWidth));
}

int THIPanel::borderWidth() const {
    return scaled(std::max(settings_.BorderWidth, 0));
}

// The parts are scaled one by one, as in paintClient; scaling their sum could round to another
// width.
int THIPanel::frameWidth() const {
    return bevelWidth(settings_.BevelOuter) + borderWidth() + bevelWidth(settings_.BevelInner);
}

RECT THIPanel::dockArea() const {
    RECT r = Win::dockArea();
    const int f = frameWidth();
    InflateRect(&r, -f, -f);
    // A frame wider than the panel would turn the rectangle inside out. With a width of 6 and a
    // frame of 5, left is 5 and right 1, so right is raised to 5 and the area is empty.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

void THIPanel::work(std::uint16_t port, TData& d) {
    workWinInput(*this, port, In::visible, d);
}

void THIPanel::get(std::uint16_t port, TData& out) {
    if (port == Get::handle) out = TData::of(handleValue());
    else Win::get(port, out);
}

void THIPanel::paintClient(HDC dc) {
    RECT r;
    GetClientRect(handle(), &r);
    FillRect(dc, &r, backBrush());
    drawBevel(dc, r, settings_.BevelOuter, bevelWidth(settings_.BevelOuter));
    // drawBevel has already moved `r` inside the outer bevel. The border needs no drawing, as the
    // fill above shows through.
    InflateRect(&r, -borderWidth(), -borderWidth());
    drawBevel(dc, r, settings_.BevelInner, bevelWidth(settings_.BevelInner));
}

LRESULT THIPanel::onMessage(UINT msg, WPARAM w, LPARAM l) {
    LRESULT painted = 0;
    if (paintMessage(msg, w, painted)) return painted;
    switch (msg) {
    default:
        break;
    }
    return Win::onMessage(msg, w, l);
}

}  // namespace citrelle
