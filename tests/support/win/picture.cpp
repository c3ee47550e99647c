/*
 * Renders a window tree into a bitmap in memory and answers questions about its pixels. The
 * constructor creates the bitmap, then paint() walks the windows recursively, asking each to draw
 * itself into the shared device context. After that the pixels are read directly from memory
 * through at(), on which contains() and longestRun() are built. The remaining functions format and
 * compare colours and rectangles for test messages.
 */
#include "tests/support/win/picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/support/win/window_helpers.h"

namespace citrelle::test {

Picture::Picture(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    width_ = r.right;
    height_ = r.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<std::uint32_t*>(bits);
    if (!dc_ || !bitmap_) return;
    old_ = SelectObject(dc_, bitmap_);
    // Magenta marks what no window painted: at() returns RGB(255, 0, 255) there.
    std::fill(bits_, bits_ + std::size_t(width_) * std::size_t(height_), 0x00FF00FFu);
    paint(window, POINT{0, 0});
    // GDI may batch its drawing, so it must be flushed before bits_ is read directly.
    GdiFlush();
}

Picture::~Picture() {
    // A bitmap still selected into a device context cannot be deleted, so the old one goes back
    // first.
    if (old_) SelectObject(dc_, old_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
}

// Moves the viewport so that the window's own (0, 0) lands on `origin` in the picture. A child at
// (10, 20) with a grandchild at (5, 5) inside it draws that grandchild at (15, 25).
void Picture::paint(HWND window, POINT origin) {
    SetViewportOrgEx(dc_, origin.x, origin.y, nullptr);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT | PRF_ERASEBKGND);
    // Children from the bottom of the stacking order to the top.
    std::vector<HWND> children;
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // Tests the child's own style bit, since IsWindowVisible would also be false under a
        // hidden ancestor. Skipping a child skips its whole subtree.
        if (!(GetWindowLongPtrW(*it, GWL_STYLE) & WS_VISIBLE)) continue;
        RECT r = rectIn(*it, window);
        paint(*it, POINT{origin.x + r.left, origin.y + r.top});
    }
    SetViewportOrgEx(dc_, 0, 0, nullptr);
}

COLORREF Picture::at(int x, int y) const {
    if (!bits_ || x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
    std::uint32_t p = bits_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
    // The bitmap holds 0x00RRGGBB and COLORREF is 0x00BBGGRR, so 0x00112233 comes back as
    // 0x00332211.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

bool Picture::contains(const RECT& r, COLORREF color) const {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (at(x, y) == color) return true;
    return false;
}

int Picture::longestRun(const RECT& r, COLORREF color) const {
    int best = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        int run = 0;
        for (int x = r.left; x < r.right; ++x) {
            run = at(x, y) == color ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

std::string show(COLORREF c) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

::testing::AssertionResult sameColor(COLORREF actual, COLORREF expected, int tolerance) {
    auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (actual != CLR_INVALID && close(GetRValue(actual), GetRValue(expected)) &&
        close(GetGValue(actual), GetGValue(expected)) && close(GetBValue(actual), GetBValue(expected))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << show(actual) << " instead of " << show(expected);
}

std::string show(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

bool sameRect(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != FALSE;
}

}  // namespace citrelle::test
