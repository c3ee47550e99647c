/*
 * Creates shown main windows and gives them to tests through the `form` pointer. WindowTest owns a
 * new one per test, while PanelTest borrows one that lives for the whole suite and resets its size
 * and focus each time. Both run the base SetUp first and the base TearDown last.
 */
#include "tests/support/win/window_fixtures.h"

#include "tests/support/win/window_helpers.h"

namespace citrelle::test {

std::unique_ptr<THIMainForm> makeShownForm() {
    MainFormSettings s;
    s.StorageName.clear();
    auto form = std::make_unique<THIMainForm>(mainFormWindow(), s);
    ShowWindow(form->handle(), SW_SHOWNORMAL);
    return form;
}

void FormTest::resizeClient(int w, int h) {
    RECT r{0, 0, w, h};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(form->handle(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(form->handle(), GWL_EXSTYLE)));
    SetWindowPos(form->handle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Pumps for up to two seconds, because the new size may arrive only with later messages.
    pumpUntil([&] {
        RECT c = client();
        return c.right == w && c.bottom == h;
    }, 2000);
}

RECT FormTest::client() const {
    RECT c{};
    GetClientRect(form->handle(), &c);
    return c;
}

void WindowTest::SetUp() {
    FormTest::SetUp();
    ownForm_ = makeShownForm();
    form = ownForm_.get();
    ASSERT_NE(form->handle(), nullptr);
}

void WindowTest::TearDown() {
    // The window goes before the base TearDown, the reverse of the order in SetUp.
    ownForm_.reset();
    FormTest::TearDown();
}

std::unique_ptr<THIMainForm> PanelTest::sharedForm_;

void PanelTest::SetUpTestSuite() {
    sharedForm_ = makeShownForm();
}

void PanelTest::TearDownTestSuite() {
    sharedForm_.reset();
}

void PanelTest::SetUp() {
    FormTest::SetUp();
    effects = std::make_unique<RecordingSideEffects>();
    form = sharedForm_.get();
    ASSERT_NE(form->handle(), nullptr);
    resizeClient(627, 537);
    SetForegroundWindow(form->handle());
    SetFocus(form->handle());
}

void PanelTest::TearDown() {
    // Messages still queued are handled while `effects` exists, and do not spill into the next
    // test on the shared window.
    pump();
    effects.reset();
    FormTest::TearDown();
}

}  // namespace citrelle::test
