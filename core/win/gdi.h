// Owners for the drawing handles of the owner-drawn kinds: memory device
// contexts, regions, pens, and objects selected into a device context.
#pragma once

#include <windows.h>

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

// Paints `color` over `r` without making a brush.
inline void fillSolid(HDC dc, const RECT& r, COLORREF color) {
    COLORREF old = SetBkColor(dc, color);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    SetBkColor(dc, old);
}

}  // namespace citrelle
