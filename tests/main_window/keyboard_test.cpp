// The main window's shortcut keys: each key of the table fires its own
// output; a focused control keeps the keys that mean something in it; a key
// standing for a button acts only while the button can be clicked; no key
// acts while a modal dialog is up.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/win/main_form.h"
#include "tests/support/elements.h"
#include "tests/support/win/keyboard.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {

MSG keyDown(HWND window, UINT key, LPARAM flags = 0) {
    return {window, WM_KEYDOWN, key, flags, 0, {}};
}

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        engine().reset();
        MainFormSettings s;
        s.StorageName.clear();
        form = std::make_unique<THIMainForm>(mainFormWindow(), s);
        // One recorder input per output: the index of its first row.
        for (std::size_t i = 0; i < kShortcuts.size(); ++i) {
            Output& out = (*form).*kShortcuts[i].fires;
            if (!inputOf.contains(&out)) {
                inputOf[&out] = static_cast<std::uint16_t>(i);
                link(out, rec, static_cast<std::uint16_t>(i));
            }
        }
        engine().start();
        test::pump();
    }
    void TearDown() override {
        form.reset();
        engine().reset();
    }

    // Takes the key press of `shortcut` on `window` as the message loop would.
    bool press(const Shortcut& shortcut, HWND window, LPARAM flags = 0) {
        const test::HeldKeys held(shortcut.ctrl);
        return form->takeShortcut(keyDown(window, shortcut.key, flags));
    }
    std::uint16_t inputFor(const Shortcut& shortcut) { return inputOf.at(&((*form).*shortcut.fires)); }
    HWND child(const wchar_t* className, DWORD style) {
        return CreateWindowExW(0, className, L"text", WS_CHILD | WS_VISIBLE | style, 0, 0, 80, 20, form->handle(),
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    }

    std::unique_ptr<THIMainForm> form;
    std::map<const Output*, std::uint16_t> inputOf;
    test::Recorder rec;
};

TEST_F(Keyboard, EachKeyFiresItsOwnOutputOnce) {
    for (const Shortcut& s : kShortcuts) {
        SCOPED_TRACE(s.key);
        rec.seen.clear();
        EXPECT_TRUE(press(s, form->handle()));
        ASSERT_EQ(rec.seen.size(), 1u);
        EXPECT_EQ(rec.seen[0].first, inputFor(s));
        EXPECT_TRUE(rec.seen[0].second.isNull());

        // A key held down repeats: still the window's, nothing more fires.
        EXPECT_TRUE(press(s, form->handle(), LPARAM{1} << 30));
        EXPECT_EQ(rec.seen.size(), 1u);
        // The same key with Shift, or with Ctrl where it has none (or without it where it has), is none of them.
        {
            const test::HeldKeys shift(s.ctrl, true);
            EXPECT_FALSE(form->takeShortcut(keyDown(form->handle(), s.key)));
        }
        {
            const test::HeldKeys other(!s.ctrl);
            EXPECT_FALSE(form->takeShortcut(keyDown(form->handle(), s.key)));
        }
        EXPECT_FALSE(form->takeShortcut({form->handle(), WM_KEYUP, s.key, 0, 0, {}}));
        EXPECT_EQ(rec.seen.size(), 1u);
    }
    // The tabs left to right, and the keys of one button, as the hints name them.
    const auto outputOf = [](UINT key, bool ctrl) {
        for (const Shortcut& s : kShortcuts)
            if (s.key == key && s.ctrl == ctrl) return s.fires;
        return static_cast<Output THIMainForm::*>(nullptr);
    };
    EXPECT_EQ(outputOf('1', true), &THIMainForm::approvedTab);
    EXPECT_EQ(outputOf('2', true), &THIMainForm::abyssTab);
    EXPECT_EQ(outputOf('3', true), &THIMainForm::bestTab);
    EXPECT_EQ(outputOf('4', true), &THIMainForm::favouritesTab);
    EXPECT_EQ(outputOf(VK_SPACE, false), &THIMainForm::next);
    EXPECT_EQ(outputOf(VK_RIGHT, false), &THIMainForm::next);
}

TEST_F(Keyboard, AFocusedControlKeepsTheKeysThatMeanSomethingThere) {
    const HWND typing = child(L"EDIT", ES_AUTOHSCROLL);
    const HWND readOnly = child(L"EDIT", ES_MULTILINE | ES_READONLY);
    const HWND selected = child(L"EDIT", ES_MULTILINE | ES_READONLY);
    SendMessageW(selected, EM_SETSEL, 0, 2);
    const HWND button = child(L"BUTTON", BS_PUSHBUTTON);
    const HWND list = child(L"LISTBOX", 0);

    struct Case {
        const char* name;
        HWND focus;
        UINT key;
        bool ctrl;
        bool taken;
    };
    const Case cases[] = {
        {"search field: right moves the caret", typing, VK_RIGHT, false, false},
        {"search field: left", typing, VK_LEFT, false, false},
        {"search field: space is typed", typing, VK_SPACE, false, false},
        {"search field: Esc empties it", typing, VK_ESCAPE, false, false},
        {"search field: Ctrl+C", typing, 'C', true, false},
        {"search field: Ctrl+D means nothing there", typing, 'D', true, true},
        {"search field: Ctrl+2", typing, '2', true, true},
        {"search field: F1", typing, VK_F1, false, true},
        {"read-only view: right is the next quote", readOnly, VK_RIGHT, false, true},
        {"read-only view: space", readOnly, VK_SPACE, false, true},
        {"read-only view: Ctrl+C without a selection copies the quote", readOnly, 'C', true, true},
        {"read-only view: Ctrl+C with a selection copies that", selected, 'C', true, false},
        {"read-only view with a selection: left", selected, VK_LEFT, false, true},
        {"button: space presses it", button, VK_SPACE, false, false},
        {"button: right", button, VK_RIGHT, false, true},
        {"button: Esc", button, VK_ESCAPE, false, true},
        {"list: right", list, VK_RIGHT, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::HeldKeys held(c.ctrl);
        EXPECT_EQ(form->takeShortcut(keyDown(c.focus, c.key)), c.taken);
    }
}

TEST_F(Keyboard, AButtonKeyActsOnlyWhileItsButtonCanBeClicked) {
    test::Source nextHandle;
    link(form->nextButton, nextHandle);
    const HWND button = child(L"BUTTON", BS_PUSHBUTTON);
    const HWND gone = child(L"BUTTON", BS_PUSHBUTTON);
    const auto value = [](HWND h) { return TData::of(static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(h))); };
    const Shortcut& right = kShortcuts[0];
    ASSERT_EQ(right.fires, &THIMainForm::next);

    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool taken;
    };
    const Case cases[] = {
        {"shown and enabled", [&] { nextHandle.answer = value(button); }, true},
        {"disabled", [&] { EnableWindow(button, FALSE); }, false},
        {"hidden", [&] { EnableWindow(button, TRUE); ShowWindow(button, SW_HIDE); }, false},
        {"on a hidden panel", [&] { ShowWindow(button, SW_SHOW); ShowWindow(form->handle(), SW_HIDE); }, false},
        {"destroyed", [&] {
             ShowWindow(form->handle(), SW_SHOW);
             DestroyWindow(gone);
             nextHandle.answer = value(gone);
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        rec.seen.clear();
        EXPECT_EQ(press(right, form->handle()), c.taken);
        EXPECT_EQ(rec.seen.size(), c.taken ? 1u : 0u);
    }
}

// A real modal dialog of the main window: while it is up, every key is
// offered to the main window's handler from inside the dialog's own loop.
struct DialogProbe {
    THIMainForm* form;
    std::vector<bool> taken;
};

INT_PTR CALLBACK probeDialog(HWND dialog, UINT msg, WPARAM, LPARAM l) {
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, l);
        SetTimer(dialog, 1, 10, nullptr);
        return TRUE;
    }
    if (msg == WM_TIMER) {
        KillTimer(dialog, 1);
        auto* probe = reinterpret_cast<DialogProbe*>(GetWindowLongPtrW(dialog, DWLP_USER));
        for (const Shortcut& s : kShortcuts) {
            const test::HeldKeys held(s.ctrl);
            probe->taken.push_back(probe->form->takeShortcut(keyDown(probe->form->handle(), s.key)));
        }
        EndDialog(dialog, 1);
        return TRUE;
    }
    return FALSE;
}

TEST_F(Keyboard, NoKeyActsWhileAModalDialogIsUp) {
    struct alignas(4) Template {
        DLGTEMPLATE dialog;
        WORD menu, windowClass, title;
    } dialog{};
    dialog.dialog.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    dialog.dialog.cx = 100;
    dialog.dialog.cy = 40;
    DialogProbe probe{form.get(), {}};
    ASSERT_EQ(DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &dialog.dialog, form->handle(), probeDialog,
                                      reinterpret_cast<LPARAM>(&probe)),
              1);
    EXPECT_EQ(probe.taken, std::vector<bool>(kShortcuts.size(), false));
    EXPECT_TRUE(rec.seen.empty());

    // Once it is closed, the keys are the window's again.
    EXPECT_TRUE(press(kShortcuts[0], form->handle()));
}

}  // namespace
}  // namespace citrelle
