// A started engine, a recorder of side effects and a shown main window for
// the panel tests, with pictures of painted windows and a real mouse pointer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/win/main_form.h"
#include "tests/support/recording_side_effects.h"
#include "tests/support/win_helpers.h"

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

// Puts the real pointer over the middle of `window` (or far away from every
// window with nullptr) and sends the window a mouse move there.
void pointAt(HWND window);
void pointAway();

// The rectangle of `window` in the client coordinates of `ancestor`.
RECT rectIn(HWND window, HWND ancestor);

// Dispatches the messages waiting now.
void pump();

// One main window per test suite: under Wine without a window manager,
// taking a top-level window down waits about two seconds for a manager
// that never answers.
class PanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Sets the main window's client size and lets it dock its children.
    void resizeClient(int w, int h);
    RECT client() const;

    std::unique_ptr<EngineOn> engineOn;
    std::unique_ptr<RecordingSideEffects> effects;
    THIMainForm* form = nullptr;

private:
    static std::unique_ptr<THIMainForm> sharedForm_;
};

}  // namespace citrelle::test
