// A started engine and a main form to put test windows in.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/win/main_form.h"
#include "core/win/win.h"
#include "tests/support/win_helpers.h"

namespace citrelle {

// A plain window element: a panel to dock children in.
class TestPanel : public Win {
public:
    TestPanel(Win& parent, const WinSettings& s) : Win(parent, s) { create({}); }
    ~TestPanel() override { destroyWindow(); }

    int paints = 0;

protected:
    LRESULT onMessage(UINT msg, WPARAM w, LPARAM l) override {
        if (msg == WM_PAINT) ++paints;
        return Win::onMessage(msg, w, l);
    }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine().reset();
        engine().start();
        MainFormSettings s;
        s.StorageName.clear();  // these tests keep nothing in the registry
        form = std::make_unique<THIMainForm>(mainFormWindow(), s);
        ASSERT_NE(form->handle(), nullptr);
        ShowWindow(form->handle(), SW_SHOWNORMAL);
    }
    void TearDown() override {
        form.reset();
        engine().reset();
    }

    // Sets the client area's size and lets the window handle it.
    void resizeClient(int w, int h) {
        RECT r{0, 0, w, h};
        AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(form->handle(), GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(form->handle(), GWL_EXSTYLE)));
        SetWindowPos(form->handle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        test::pumpUntil([&] {
            RECT c;
            GetClientRect(form->handle(), &c);
            return c.right == w && c.bottom == h;
        }, 2000);
    }
    RECT client() const {
        RECT c{};
        GetClientRect(form->handle(), &c);
        return c;
    }

    std::unique_ptr<THIMainForm> form;
};

inline bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::string show(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

}  // namespace citrelle
