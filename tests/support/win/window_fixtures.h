// Fixtures of the tests that put real windows in a shown main window, on a
// started engine.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/win/main_form.h"
#include "core/win/win.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/recording_side_effects.h"

namespace citrelle::test {

// A plain window element: a panel to dock children in, counting its paints.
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

// A main window, shown, that keeps nothing in the registry.
std::unique_ptr<THIMainForm> makeShownForm();

// What the window fixtures share: the main window to put windows in.
class FormTest : public EngineTest {
protected:
    // Sets the main window's client size and lets it dock its children.
    void resizeClient(int w, int h);
    RECT client() const;

    THIMainForm* form = nullptr;
};

// A fresh main window for every test.
class WindowTest : public FormTest {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<THIMainForm> ownForm_;
};

// One main window per test suite, brought back to the same size and focus for
// every test, and a recorder of side effects: under Wine without a window
// manager, taking a top-level window down waits about two seconds for a
// manager that never answers.
class PanelTest : public FormTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<RecordingSideEffects> effects;

private:
    static std::unique_ptr<THIMainForm> sharedForm_;
};

}  // namespace citrelle::test
