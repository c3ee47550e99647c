#include "core/win/top_level.h"

#include <commctrl.h>

#include <algorithm>

#include "core/win/win.h"

namespace citrelle {

namespace {

// The timer that registers the hints held back while the window was built.
constexpr UINT_PTR kHintsTimer = 0xC172;

// The per-monitor DPI functions, looked up at run time: systems before
// Windows 10 (1607) and older Wine lack them.
template <class Function>
Function user32(const char* name) {
    HMODULE library = GetModuleHandleW(L"user32.dll");
    return library ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name))) : nullptr;
}

int windowDpi(HWND hwnd) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = user32<GetDpiForWindowFn>("GetDpiForWindow");
    const int dpi = getDpiForWindow && hwnd ? static_cast<int>(getDpiForWindow(hwnd)) : 0;
    return dpi > 0 ? dpi : systemDpi();
}

// Outer minus client size of a window of these styles at `dpi`.
SIZE frameSize(DWORD style, DWORD exStyle, int dpi) {
    using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = user32<AdjustForDpiFn>("AdjustWindowRectExForDpi");
    RECT r{};
    if (adjustForDpi) {
        adjustForDpi(&r, style, FALSE, exStyle, static_cast<UINT>(dpi));
        return {r.right - r.left, r.bottom - r.top};
    }
    // Without it the frame is the system DPI's one, scaled.
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    const int system = systemDpi();
    return {MulDiv(r.right - r.left, dpi, system), MulDiv(r.bottom - r.top, dpi, system)};
}

SIZE windowFrame(HWND hwnd, int dpi) {
    return frameSize(static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)),
                     static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)), dpi);
}

// The outer size at `to` of a window whose outer size at `from` is `size`:
// the client area scales, the frame is the system's at each DPI.
SIZE rescaleOuter(SIZE size, SIZE frameFrom, int from, SIZE frameTo, int to) {
    auto convert = [&](int pixels) { return scaleToDpi(designFromDpi(pixels, from), to); };
    return {convert(size.cx - frameFrom.cx) + frameTo.cx, convert(size.cy - frameFrom.cy) + frameTo.cy};
}

}  // namespace

TopLevelPart::TopLevelPart(Win& window) : window_(window), dpi_(systemDpi()) {}

void TopLevelPart::windowMade() {
    if (const int actual = windowDpi(window_.handle()); actual != dpi_) changeDpi(actual, nullptr);
}

void TopLevelPart::changeDpi(int dpi, const RECT* suggested) {
    HWND hwnd = window_.handle();
    if (dpi <= 0 || !hwnd) return;
    RECT target{};
    if (suggested) {
        target = *suggested;
        dpi_ = dpi;
    } else {
        // The same design size at the new DPI, from the same top-left corner.
        GetWindowRect(hwnd, &target);
        const SIZE design = designOuterSize({target.right - target.left, target.bottom - target.top});
        dpi_ = dpi;
        const SIZE size = pixelOuterSize(design);
        target.right = target.left + size.cx;
        target.bottom = target.top + size.cy;
    }
    window_.rescale();
    SetWindowPos(hwnd, nullptr, target.left, target.top, target.right - target.left, target.bottom - target.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // The size may be the same in pixels, and then no WM_SIZE docks the children.
    window_.layoutChildren();
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

SIZE TopLevelPart::outerSize(SIZE design, DWORD style, DWORD exStyle) const {
    return rescaleOuter(design, frameSize(style, exStyle, kDesignDpi), kDesignDpi, frameSize(style, exStyle, dpi_),
                        dpi_);
}

SIZE TopLevelPart::designOuterSize(SIZE pixels) const {
    HWND hwnd = window_.handle();
    if (!hwnd) return pixels;
    return rescaleOuter(pixels, windowFrame(hwnd, dpi_), dpi_, windowFrame(hwnd, kDesignDpi), kDesignDpi);
}

SIZE TopLevelPart::pixelOuterSize(SIZE design) const {
    HWND hwnd = window_.handle();
    if (!hwnd) return design;
    return rescaleOuter(design, windowFrame(hwnd, kDesignDpi), kDesignDpi, windowFrame(hwnd, dpi_), dpi_);
}

void TopLevelPart::setHint(HWND tool, const std::string& text) {
    if (layoutsDeferred_ || !pendingTools_.empty()) {
        const auto same =
            std::find_if(pendingTools_.begin(), pendingTools_.end(), [&](const auto& p) { return p.first == tool; });
        if (same != pendingTools_.end()) same->second = text;
        else pendingTools_.emplace_back(tool, text);
        return;
    }
    registerTool(tool, text);
}

bool TopLevelPart::hintsTimer(UINT_PTR id) {
    if (id != kHintsTimer) return false;
    KillTimer(window_.handle(), kHintsTimer);
    registerPendingTools();
    return true;
}

void TopLevelPart::windowGone() {
    tooltip_.reset();
    pendingTools_.clear();
}

void TopLevelPart::registerPendingTools() {
    for (const auto& [tool, text] : std::exchange(pendingTools_, {})) {
        if (IsWindow(tool)) registerTool(tool, text);
    }
}

void TopLevelPart::registerTool(HWND tool, const std::string& text) {
    if (!tooltip_) {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&icc);
        tooltip_.reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_.handle(),
                                       nullptr, GetModuleHandleW(nullptr), nullptr));
        if (!tooltip_) return;
    }
    std::wstring wtext = wide(text);
    TTTOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = GetParent(tool);
    ti.uId = reinterpret_cast<UINT_PTR>(tool);
    ti.lpszText = wtext.data();
    SendMessageW(tooltip_.get(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    if (!text.empty()) SendMessageW(tooltip_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void TopLevelPart::flushLayouts() {
    if (!layoutsDeferred_) return;
    layoutsDeferred_ = false;
    std::vector<Win*> pending = std::exchange(pendingLayouts_, {});
    const auto depth = [](const Win* w) {
        int d = 0;
        for (; w->parent(); w = w->parent()) ++d;
        return d;
    };
    // A parent's docking sizes its children, which then dock their own with their final size.
    std::stable_sort(pending.begin(), pending.end(), [&](Win* a, Win* b) { return depth(a) < depth(b); });
    for (Win* w : pending) w->layoutChildren();
    // A timer's message comes only when the thread has no other message and nothing to paint.
    if (!pendingTools_.empty() && !SetTimer(window_.handle(), kHintsTimer, USER_TIMER_MINIMUM, nullptr))
        registerPendingTools();
}

bool TopLevelPart::holdLayout(Win& container) {
    if (!layoutsDeferred_) return false;
    if (std::find(pendingLayouts_.begin(), pendingLayouts_.end(), &container) == pendingLayouts_.end())
        pendingLayouts_.push_back(&container);
    return true;
}

}  // namespace citrelle
