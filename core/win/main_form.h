// The main window: a sizeable top-level window without a taskbar button (it is
// owned by a hidden tool window, so only the tray icon shows the program), its
// position kept in the registry, the start of the engine and the message loop.
#pragma once

#include <array>
#include <string>

#include "citrelle_version.h"
#include "core/win/gdi.h"
#include "core/win/win.h"

namespace citrelle {

struct MainFormSettings {
    std::string Caption = "Citrelle " CITRELLE_VERSION;
    // Resource name of the window icon; a missing resource leaves no icon.
    std::string Icon = "ICON0";
    // Centred on the screen at creation: Left := (screen width - Width) div 2, Top likewise.
    bool Centered = true;
    // The position is stored under HKEY_CURRENT_USER\Software\<StorageName>; empty: not stored.
    // Left and Top are screen pixels; Width and Height are the outer size in
    // design pixels (96 DPI), so the window keeps its size on a screen of
    // another DPI and values kept by versions unaware of the DPI mean the same.
    std::string StorageName = "citrelle";
};

// The main window's own window settings: 635 x 570 outer size, button face, MS Sans Serif 8.
WinSettings mainFormWindow();

class THIMainForm;

// Which focused control keeps a shortcut key that means something there.
enum class FocusKeeps {
    nothing,    // the key is the window's everywhere
    typing,     // a text box one can type in (an arrow moves its caret)
    pressing,   // that, and a button (Space presses it)
    selection,  // a text box one can type in, and any text box with some of its text selected (Ctrl+C copies it)
};

// A key of the main window and the output it fires. `button`, when set, is
// the data input reading the handle of the button the key stands for: the key
// acts only while that button is shown and enabled, else it goes on to the
// focused control (the arrows to the favourites list, say).
struct Shortcut {
    UINT key;   // virtual-key code
    bool ctrl;  // with Ctrl, else without; never with Shift or Alt
    Output THIMainForm::*fires;
    DataInput THIMainForm::*button;
    FocusKeeps focus;
};

class THIMainForm : public Win {
public:
    struct In {
        enum : std::uint16_t { close = 3 };
    };
    struct Get {
        enum : std::uint16_t { handle = 0 };
    };

    explicit THIMainForm(const WinSettings& window = mainFormWindow(),
                         const MainFormSettings& settings = {});
    ~THIMainForm() override;

    Output started;
    Output resized;
    Output closing;
    // The shortcut keys' outputs (kShortcuts), each NULL.
    Output copy;
    Output next;
    Output previous;
    Output addFavourite;
    Output approvedTab;
    Output abyssTab;
    Output bestTab;
    Output favouritesTab;
    Output searchFavourites;
    Output history;
    Output toTray;
    Output about;
    // The handles of the buttons that next, previous and addFavourite stand for.
    DataInput nextButton;
    DataInput previousButton;
    DataInput addButton;
    // Answers a non-zero integer to refuse a close asked for by the user; unjoined: closes.
    DataInput closeQuery;

    void work(std::uint16_t port, TData& d) override;
    void get(std::uint16_t port, TData& out) override;

    // Starts the engine (its start list runs: `started`, then the window shows)
    // and runs the message loop until this window is destroyed. Returns the
    // loop's exit code.
    int run();

    // Takes a key press of the message loop that is one of the window's
    // shortcuts, firing its output; false for any other message, which the
    // loop then dispatches. A key held down fires once. Boxes and dialogs
    // run their own loops, and the window is disabled while one is up, so no
    // shortcut acts then.
    bool takeShortcut(const MSG& msg);

    // The hidden owner window that keeps the main window off the taskbar.
    HWND applicationWindow() const { return appWindow_.get(); }
    // Gives the window a taskbar button after all (no notification area to hide into).
    void showOnTaskbar();

    // Writes Left, Top, Height and Width to the registry (see StorageName); false when they could not be written.
    bool savePosition();
    // Applies the stored position, each value only if it could be read, and
    // brings a window that lies off every monitor back onto the nearest one.
    void loadPosition();

protected:
    LRESULT onMessage(UINT msg, WPARAM w, LPARAM l) override;

private:
    // At a show: the children's drawing is paused until the show is over.
    void pauseChildrenForShow();
    // Fires `closing`, switches the engine off, saves the position and destroys the window;
    // while a modal dialog or box of the program is up, ends it first (see endModalDialog).
    void closeWindow();
    // Ends the innermost modal dialog or box of this thread with its safe answer (Cancel,
    // else No, else OK); false when there is none to end.
    bool endModalDialog();
    // Whether the button whose handle `button` reads is shown and enabled; true when not joined.
    bool canClick(const DataInput& button);

    MainFormSettings settings_;
    UniqueWindow appWindow_;
    UniqueIcon smallIcon_;
    UniqueIcon bigIcon_;
    bool shownOnce_ = false;
    std::vector<DrawingPause> pausedChildren_;  // while a show is under way
    bool looping_ = false;
    int closeRounds_ = 0;  // dialogs ended for a close so far
};

// Every shortcut key, declared here only: the message loop's handler reads it.
// Left and right step through the quotes also in the read-only quote view
// (its caret means nothing to a reader); up, down and the page keys scroll it.
inline constexpr std::array<Shortcut, 13> kShortcuts{{
    {VK_RIGHT, false, &THIMainForm::next, &THIMainForm::nextButton, FocusKeeps::typing},
    {VK_SPACE, false, &THIMainForm::next, &THIMainForm::nextButton, FocusKeeps::pressing},
    {VK_LEFT, false, &THIMainForm::previous, &THIMainForm::previousButton, FocusKeeps::typing},
    {'D', true, &THIMainForm::addFavourite, &THIMainForm::addButton, FocusKeeps::nothing},
    {'1', true, &THIMainForm::approvedTab, nullptr, FocusKeeps::nothing},
    {'2', true, &THIMainForm::abyssTab, nullptr, FocusKeeps::nothing},
    {'3', true, &THIMainForm::bestTab, nullptr, FocusKeeps::nothing},
    {'4', true, &THIMainForm::favouritesTab, nullptr, FocusKeeps::nothing},
    {'F', true, &THIMainForm::searchFavourites, nullptr, FocusKeeps::nothing},
    {'H', true, &THIMainForm::history, nullptr, FocusKeeps::nothing},
    {'C', true, &THIMainForm::copy, nullptr, FocusKeeps::selection},
    {VK_ESCAPE, false, &THIMainForm::toTray, nullptr, FocusKeeps::typing},
    {VK_F1, false, &THIMainForm::about, nullptr, FocusKeeps::nothing},
}};

}  // namespace citrelle
