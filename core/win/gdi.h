// Owners for the drawing handles of the owner-drawn kinds: memory device
// contexts, regions, pens, and objects selected into a device context; and a
// pause of a window's drawing.
#pragma once

#include <windows.h>

#include <utility>

#include "core/win/handles.h"

namespace citrelle {

namespace handles {
struct DcFree {
    void operator()(HDC h) const { DeleteDC(h); }
};
}  // namespace handles

using UniqueDC = handles::Owner<HDC, handles::DcFree>;
using UniqueRegion = handles::Owner<HRGN, handles::GdiObjectFree>;
using UniquePen = handles::Owner<HPEN, handles::GdiObjectFree>;

// Selects an object into a device context and puts the previous one back.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? SelectObject(dc, object) : nullptr) {}
    ~Selection() {
        if (old_) SelectObject(dc_, old_);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// An off-screen picture of a window's client area: draw into dc(), then put
// it on the target at once, so a repaint never flickers.
class OffscreenPicture {
public:
    OffscreenPicture(HDC target, int width, int height)
        : width_(width), height_(height), dc_(CreateCompatibleDC(target)),
          bitmap_(CreateCompatibleBitmap(target, width > 0 ? width : 1, height > 0 ? height : 1)),
          selection_(dc_.get(), bitmap_.get()) {}

    bool ready() const { return dc_ && bitmap_; }
    HDC dc() const { return dc_.get(); }
    void copyTo(HDC target) const { BitBlt(target, 0, 0, width_, height_, dc_.get(), 0, 0, SRCCOPY); }

private:
    int width_, height_;
    UniqueDC dc_;
    UniqueBitmap bitmap_;
    Selection selection_;
};

// While it lives, a visible window is invisible to the system, the way the
// default WM_SETREDRAW makes it (a control's own WM_SETREDRAW would draw on
// the way back): nothing done to it meanwhile draws at once, and no message
// or layout comes of the pause. Then the window and its descendants are drawn
// whole, frame and all, once, from the message loop. A hidden window is left
// as it is.
class DrawingPause {
public:
    explicit DrawingPause(HWND window)
        : window_(window && (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) ? window : nullptr) {
        if (window_) DefWindowProcW(window_, WM_SETREDRAW, FALSE, 0);
    }
    ~DrawingPause() {
        if (!window_ || !IsWindow(window_)) return;
        DefWindowProcW(window_, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    DrawingPause(DrawingPause&& other) noexcept : window_(std::exchange(other.window_, nullptr)) {}
    DrawingPause(const DrawingPause&) = delete;
    DrawingPause& operator=(const DrawingPause&) = delete;
    DrawingPause& operator=(DrawingPause&&) = delete;

private:
    HWND window_;  // nullptr: nothing paused
};

// Paints `color` over `r` without making a brush.
inline void fillSolid(HDC dc, const RECT& r, COLORREF color) {
    COLORREF old = SetBkColor(dc, color);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    SetBkColor(dc, old);
}

}  // namespace citrelle
