// What only a top-level window keeps, apart from the window base: the DPI of
// the screen it is on and its outer size there, the one tooltip that shows the
// hints of all its windows, and the docking held back while its window tree is
// built. The window made as a top-level window owns one; its windows reach it
// through Win::topLevel().
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "core/win/handles.h"

namespace citrelle {

class Win;

class TopLevelPart {
public:
    // `window`: the top-level window, made for the system DPI until its screen says otherwise.
    explicit TopLevelPart(Win& window);
    TopLevelPart(const TopLevelPart&) = delete;
    TopLevelPart& operator=(const TopLevelPart&) = delete;

    int dpi() const { return dpi_; }

    // The window is made: its screen may have another DPI than the system's.
    void windowMade();
    // Shows everything at `dpi`, in `suggested` (screen coordinates) or,
    // without one, at the present top-left corner (WM_DPICHANGED).
    void changeDpi(int dpi, const RECT* suggested);

    // The outer size, at the window's DPI, of a window of these styles whose
    // outer size in design pixels is `design`.
    SIZE outerSize(SIZE design, DWORD style, DWORD exStyle) const;
    // An outer size in pixels at the window's DPI in design pixels, and back.
    SIZE designOuterSize(SIZE pixels) const;
    SIZE pixelOuterSize(SIZE design) const;

    // The hint of `tool`, a window inside this one, becomes `text` (empty: none).
    // While the layouts are deferred, and until the hints held back then have
    // joined, it waits with them.
    void setHint(HWND tool, const std::string& text);
    // A timer of the window: true when it was the one that lets the held-back hints join.
    bool hintsTimer(UINT_PTR id);
    // The window is gone, and with it its tooltip.
    void windowGone();

    // While a window tree is built, each docked child made would dock all its
    // siblings again; deferred, every container docks once, parents first,
    // when the layouts are flushed. The hints made meanwhile wait longer: they
    // join the tooltip once the window is first idle, after its first paint,
    // since each costs a round trip that nobody needs before then.
    void deferLayouts() { layoutsDeferred_ = true; }
    void flushLayouts();
    // True when the docking of `container`'s children is held back for the flush.
    bool holdLayout(Win& container);

private:
    void registerTool(HWND tool, const std::string& text);
    void registerPendingTools();

    Win& window_;
    int dpi_;
    UniqueWindow tooltip_;                                    // the one tooltip of the hints
    std::vector<std::pair<HWND, std::string>> pendingTools_;  // hints not in the tooltip yet
    bool layoutsDeferred_ = false;
    std::vector<Win*> pendingLayouts_;
};

}  // namespace citrelle
