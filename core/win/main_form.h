// The main window: a sizeable top-level window without a taskbar button (it is
// owned by a hidden tool window, so only the tray icon shows the program), its
// position kept in the registry, the start of the engine and the message loop.
#pragma once

#include <string>

#include "core/win/win.h"

namespace citrelle {

struct MainFormSettings {
    std::string Caption = "Citrelle 2.0";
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
    // Ctrl+C pressed in the window, unless a text box with a selection has the focus (it copies that).
    Output copy;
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
    // loop then dispatches. Boxes and dialogs run their own loops, so no
    // shortcut acts while one is up.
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
    // Fires `closing`, switches the engine off, saves the position and destroys the window.
    void closeWindow();

    MainFormSettings settings_;
    UniqueWindow appWindow_;
    UniqueIcon smallIcon_;
    UniqueIcon bigIcon_;
    bool shownOnce_ = false;
    bool looping_ = false;
};

}  // namespace citrelle
