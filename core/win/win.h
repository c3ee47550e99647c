// The window base of every window element kind.
//
// Parents. A window element is created under a parent window element: every
// kind's constructor takes the parent as `Win& parent` (the main form, a panel,
// ...) followed by its settings, and creates its window at once. A container
// therefore creates its window elements in the order they must stack, each
// after its parent:
//
//     auto& form = make<THIMainForm>();
//     auto& view = make<THIMemo>(form, WinSettings{.Left = 0, .Top = 0, .Width = 627,
//                                                  .Height = 527, .Align = align::Client});
//
// A nested container that holds windows takes the parent window from the
// container that builds it (its constructor receives a `Win&`).
//
// Creation places the window above the siblings created before it, then shows
// it or keeps it hidden by `Visible`. A parent docks its children (`Align`) in
// creation order on every size change; client-aligned children fill what the
// others leave.
//
// One object per window: an own-class window gets its object in WM_NCCREATE; a
// system control (EDIT, ...) is subclassed. Either way the object is stored in
// GWLP_USERDATA. A parent reflects the notifications of its children
// (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM, WM_CTLCOLOR*, scroll
// messages) back to the child's own object, so each kind keeps its handling in
// its own class: override onReflected().
//
// Scale. Every size a kind is given (Left..Height, bevels, offsets) is a design
// value: pixels at 96 DPI. Each top-level window has one DPI, that of the
// screen it is on; its windows show the design values scaled to it (scaled()),
// and fonts, given in points, are made for it. When the window moves to a
// screen of another DPI (WM_DPICHANGED) it takes the size the system suggests
// and places every child again from its design values, never from its present
// size, so going back and forth leaves no drift. What only a top-level window
// keeps for this (its DPI, its outer size) is its TopLevelPart, with its
// tooltip and its deferred docking.
//
// An exception thrown while a window handles a message stops at its window
// procedure and goes to the fault log; the message gets the system's default
// answer and the program goes on.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/element.h"
#include "core/win/accessible.h"
#include "core/win/handles.h"
#include "core/window_rules.h"

namespace citrelle {

// Colours are 0x00BBGGRR, or a system colour index (COLOR_BTNFACE, ...) marked
// by the high bit.
inline constexpr std::uint32_t kSystemColorFlag = 0x80000000u;
constexpr std::uint32_t systemColor(int index) {
    return kSystemColorFlag | static_cast<std::uint32_t>(index);
}
// A colour written as #RRGGBB.
constexpr std::uint32_t webColor(std::uint32_t rrggbb) {
    return ((rrggbb & 0xFF) << 16) | (rrggbb & 0xFF00) | ((rrggbb >> 16) & 0xFF);
}
COLORREF resolveColor(std::uint32_t color);

// The DPI of the screen as the system reports it for device contexts.
int systemDpi();
// The description of a font in points for a screen of `dpi`.
LOGFONTW logFont(const FontInfo& font, int dpi);

// "MS Sans Serif" 8, regular, black, default character set.
FontInfo defaultFont();

// The settings every window element shares. Left, Top, Width and Height are
// relative to the parent's client area, in design pixels (96 DPI).
struct WinSettings {
    int Left = 0;
    int Top = 0;
    int Width = 100;
    int Height = 100;
    int Align = align::None;
    std::uint32_t Color = systemColor(COLOR_BTNFACE);
    FontInfo Font = defaultFont();
    std::string Hint;
    bool Visible = true;
    bool Enabled = true;
};

// Sees the messages of a window before the window handles them (a tray icon
// watching its owner, a popup menu taking its commands).
class TopLevelPart;

class MessageHook {
public:
    virtual ~MessageHook() = default;
    // True when the message is consumed; `result` is then its answer.
    virtual bool hookMessage(UINT msg, WPARAM w, LPARAM l, LRESULT& result) = 0;
};

class Win : public Element, public AccessibleSource {
public:
    ~Win() override;

    HWND handle() const { return hwnd_.get(); }
    // The window handle as the `handle` data outputs give it.
    std::int32_t handleValue() const;
    Win* parent() const { return parent_; }
    // The element of the top-level window this one lives in.
    Win& topLevel();
    // What only a top-level window keeps: this window's own, nullptr for a child.
    TopLevelPart* topLevelPart() { return topLevelPart_.get(); }
    // Present settings (Left..Height in pixels, as created or last docked).
    const WinSettings& settings() const { return s_; }

    // The DPI of the top-level window this one lives in.
    int dpi() const;
    // Design pixels at that DPI.
    int scaled(int designPixels) const;

    // The inputs shared by every kind.
    void setVisible(bool visible);
    void setEnabled(bool enabled);
    // Top of the siblings' stacking order and shown, without activation.
    void raise();
    // Bottom of the siblings' stacking order; visibility stays.
    void lower();
    // Applies a Font item; an item of another kind is ignored.
    void applyFont(const TData& item);
    void setFont(const FontInfo& font);
    void setHint(const std::string& hint);

    // Assistive tools: a kind whose system class gives no fitting role (or no
    // class of the system's at all) answers WM_GETOBJECT with its own role; the
    // name is the window text unless one is set, the description the hint.
    long accessibleRole() const override { return 0; }
    std::string accessibleName() const override;
    std::string accessibleDescription() const override { return s_.Hint; }
    // A name saying what the control does where its text does not ("?").
    void setAccessibleName(std::string name) { accessibleName_ = std::move(name); }
    const std::string& givenAccessibleName() const { return accessibleName_; }

    // The window text in the program's Windows-1251 text (empty without a window).
    std::string windowText() const;
    // Replaces the window text; a kind whose control wants the text in a
    // form of its own converts it first.
    virtual void setWindowText(const std::string& text);

    HFONT font() const { return font_.get(); }
    COLORREF textColor() const { return resolveColor(s_.Font.color); }
    COLORREF backColor() const { return resolveColor(s_.Color); }
    HBRUSH backBrush();

    // Docks the children again (size or visibility of a docked child changed),
    // or later, while the top-level window defers its layouts.
    void layoutChildren();

    void addHook(MessageHook& hook);
    void removeHook(MessageHook& hook);
    // A range of menu command identifiers unique within this window.
    unsigned allocateCommandIds(unsigned count);

    // The element of a window of this program, or nullptr.
    static Win* fromHandle(HWND hwnd);

protected:
    // A child of `parent`.
    Win(Win& parent, const WinSettings& settings);
    // A top-level window.
    explicit Win(const WinSettings& settings);

    struct Creation {
        const wchar_t* systemClass = nullptr;  // nullptr: the program's own window class
        DWORD style = 0;                       // WS_CHILD and WS_VISIBLE are added as needed
        DWORD exStyle = 0;
        HWND owner = nullptr;                  // top-level windows only
        std::string text;
        RECT bounds{};                         // top-level windows only, screen coordinates
    };
    // Creates the window; kinds call it from their constructor.
    void create(const Creation& c);
    // Destroys the window early: kinds whose message handling uses their own
    // members call it first in their destructor.
    void destroyWindow();

    // A message of this window; the base docks children on WM_SIZE and paints
    // the background of own-class windows. Call it for what a kind leaves.
    virtual LRESULT onMessage(UINT msg, WPARAM w, LPARAM l);
    // A notification of this window that its parent reflected back; the base
    // answers WM_CTLCOLOR* with the font colour and the background colour.
    virtual bool onReflected(UINT msg, WPARAM w, LPARAM l, LRESULT& result);
    // Where docked children go, in client coordinates.
    virtual RECT dockArea() const;
    // The window now shows at another DPI (its font is already remade): kinds
    // that keep pixel sizes of their own in a control set them again here.
    virtual void onDpiChanged() {}

    // For kinds that draw their whole client area in paintClient(): answers
    // WM_ERASEBKGND, WM_PAINT and WM_PRINTCLIENT; false for any other message.
    bool paintMessage(UINT msg, WPARAM w, LRESULT& result);
    virtual void paintClient(HDC dc);

    // Hover: asks to be told when the pointer leaves the window (kinds call it
    // on WM_MOUSEMOVE; once asked, further calls do nothing until it has left).
    void trackMouseLeave();
    // The pointer has left the window since trackMouseLeave() asked.
    virtual void onMouseLeave() {}

    LRESULT defaultProc(UINT msg, WPARAM w, LPARAM l);

private:
    // The top-level part shows its window at another DPI through rescale().
    friend class TopLevelPart;

    static LRESULT CALLBACK ownProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
    static LRESULT CALLBACK controlProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
    static const wchar_t* ownClass();

    void attach(HWND hwnd);
    void detach();
    // This window's object or a descendant's, by its window; nullptr if none.
    Win* findWindow(HWND hwnd) const;
    // The object of a child window of this one; nullptr if none.
    Win* childOf(HWND hwnd) const;
    LRESULT dispatch(UINT msg, WPARAM w, LPARAM l);
    // The answer to a message whose handling threw: logged, then the system's default.
    LRESULT afterException(HWND hwnd, UINT msg, WPARAM w, LPARAM l, bool subclassed);
    bool reflect(UINT msg, WPARAM w, LPARAM l, LRESULT& result);
    void relayoutParent();
    void addTool(HWND tool, const std::string& text);
    // Remakes the font and places every child from its design values, then docks them.
    void rescale();

    Win* parent_ = nullptr;
    std::vector<Win*> children_;
    std::vector<MessageHook*> hooks_;
    WinSettings s_;
    Rect design_;  // Left..Height as given, in design pixels
    std::unique_ptr<TopLevelPart> topLevelPart_;  // top-level windows only
    UniqueWindow hwnd_;
    UniqueFont font_;
    UniqueBrush brush_;
    std::string accessibleName_;
    WNDPROC baseProc_ = nullptr;  // a system control's procedure before it was subclassed
    bool trackingLeave_ = false;
    unsigned nextCommandId_ = 1000;
};

}  // namespace citrelle
