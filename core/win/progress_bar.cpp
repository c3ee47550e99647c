/*
 * Paints a two-part gradient bar with a frame and caption, and reports its progress to
 * accessibility clients. A new position is stored as it comes and only invalidates the window; the
 * next paint works out the split again from the client size, the position and Max. Because the
 * split is never stored, a resize needs no bookkeeping here.
 */
#include "core/win/progress_bar.h"

#include <algorithm>

namespace citrelle {

namespace {

// The colour channels move to the high byte that TRIVERTEX expects, so 0xA6 becomes 0xA600. An
// empty rectangle returns early, which covers the filled part at zero and the rest at full.
void gradient(HDC dc, const RECT& r, COLORREF top, COLORREF bottom) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    TRIVERTEX v[2] = {
        {r.left, r.top, static_cast<COLOR16>(GetRValue(top) << 8), static_cast<COLOR16>(GetGValue(top) << 8),
         static_cast<COLOR16>(GetBValue(top) << 8), 0},
        {r.right, r.bottom, static_cast<COLOR16>(GetRValue(bottom) << 8),
         static_cast<COLOR16>(GetGValue(bottom) << 8), static_cast<COLOR16>(GetBValue(bottom) << 8), 0},
    };
    GRADIENT_RECT g{0, 1};
    GradientFill(dc, v, 2, &g, 1, GRADIENT_FILL_RECT_V);
}

}  // namespace

ThiProgressBarEx::ThiProgressBarEx(Win& parent, const WinSettings& window, const ProgressBarSettings& settings)
    : Win(parent, window), settings_(settings) {
    // Creation comes after settings_ is initialised, since painting reads it.
    create({});
}

// The window goes while this class's overrides can still receive its last messages; in the base
// destructor they no longer could.
ThiProgressBarEx::~ThiProgressBarEx() {
    destroyWindow();
}

void ThiProgressBarEx::work(std::uint16_t port, TData& d) {
    switch (port) {
    case In::position: {
        DataInput none;
        position_ = readInteger(d, none, 0);
        // No erase is needed, because paintClient covers the whole client area itself.
        if (handle()) InvalidateRect(handle(), nullptr, FALSE);
        break;
    }
    default:
        break;
    }
}

void ThiProgressBarEx::get(std::uint16_t port, TData& out) {
    if (port == Get::handle) out = TData::of(handleValue());
    else Win::get(port, out);
}

int ThiProgressBarEx::filledWidth() const {
    RECT r{};
    if (handle()) GetClientRect(handle(), &r);
    return progressFill(r.right - r.left, position_, settings_.Max, scaled(1));
}

void ThiProgressBarEx::paintClient(HDC dc) {
    RECT client;
    GetClientRect(handle(), &client);
    FillRect(dc, &client, backBrush());

    const int frameWidth = scaled(1);
    RECT inner = client;
    InflateRect(&inner, -frameWidth, -frameWidth);
    int fill = filledWidth();
    // Both parts meet at the same x: with a frame of 1 and a fill of 100 in a client 202 wide,
    // they span 1 to 101 and 101 to 201.
    RECT filled{inner.left, inner.top, inner.left + fill, inner.bottom};
    RECT empty{inner.left + fill, inner.top, inner.right, inner.bottom};
    gradient(dc, filled, resolveColor(settings_.Filled.from), resolveColor(settings_.Filled.to));
    gradient(dc, empty, resolveColor(settings_.Empty.from), resolveColor(settings_.Empty.to));

    if (UniqueBrush frame{CreateSolidBrush(resolveColor(settings_.Filled.border))}) {
        RECT ring = client;
        // FrameRect draws a border one unit thick, so a thicker frame is built from nested rings.
        for (int i = 0; i < frameWidth; ++i, InflateRect(&ring, -1, -1)) FrameRect(dc, &ring, frame.get());
    }

    if (!settings_.Caption.empty()) {
        std::wstring caption = wide(settings_.Caption);
        HGDIOBJ old = SelectObject(dc, font());
        SetBkMode(dc, TRANSPARENT);
        // One look serves the whole caption, even where it crosses the split; the shadow is drawn
        // first so that the text lies over it.
        const BarColors& look = fill > 0 ? settings_.Filled : settings_.Empty;
        if (look.shadowOffset != 0) {
            RECT shadow = client;
            OffsetRect(&shadow, scaled(look.shadowOffset), scaled(look.shadowOffset));
            SetTextColor(dc, resolveColor(look.shadow));
            DrawTextW(dc, caption.c_str(), -1, &shadow, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        SetTextColor(dc, resolveColor(look.text));
        DrawTextW(dc, caption.c_str(), -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
    }
}

LRESULT ThiProgressBarEx::onMessage(UINT msg, WPARAM w, LPARAM l) {
    LRESULT painted = 0;
    if (paintMessage(msg, w, painted)) return painted;
    switch (msg) {
    default:
        return Win::onMessage(msg, w, l);
    }
}

std::string ThiProgressBarEx::accessibleValue() const {
    if (settings_.Max <= 0) return "0%";
    // The product is taken in 64 bits, since a position of 30,000,000 times 100 would overflow 32.
    // Position 1 of 3 gives 33, and values outside the range become 0 or 100.
    const auto part = std::clamp<std::int64_t>(std::int64_t{position_} * 100 / settings_.Max, 0, 100);
    return std::to_string(part) + "%";
}

}  // namespace citrelle
