// Pictures of painted windows, and how tests compare colours and rectangles.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace citrelle::test {

// A window and all its visible descendants painted through WM_PRINTCLIENT into
// a 32-bit picture, in the window's client coordinates.
class Picture {
public:
    explicit Picture(HWND window);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    COLORREF at(int x, int y) const;
    // Whether a pixel of `r` has exactly `color`.
    bool contains(const RECT& r, COLORREF color) const;
    // The longest horizontal run of `color` inside `r`.
    int longestRun(const RECT& r, COLORREF color) const;

private:
    void paint(HWND window, POINT origin);

    int width_ = 0, height_ = 0;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    std::uint32_t* bits_ = nullptr;
};

std::string show(COLORREF c);
// Colours equal channel by channel within `tolerance`.
::testing::AssertionResult sameColor(COLORREF actual, COLORREF expected, int tolerance = 2);

std::string show(const RECT& r);
bool sameRect(const RECT& a, const RECT& b);

}  // namespace citrelle::test
