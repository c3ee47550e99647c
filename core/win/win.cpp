#include "core/win/win.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

#include "core/win/fault_log.h"
#include "core/win/window_class.h"

namespace citrelle {

namespace {

// Marks the windows whose GWLP_USERDATA holds a Win of this program.
constexpr wchar_t kMark[] = L"Citrelle.Win";
constexpr UINT_PTR kSubclassId = 1;
// The top-level window's timer that registers the hints held back while it was built.
constexpr UINT_PTR kHintsTimer = 0xC172;

Rect toRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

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

// A font of size 0 is the font mapper's default height, the same in pixels
// at every DPI: its cell height at 96 DPI, scaled, keeps it in proportion.
int defaultHeightAt(const LOGFONTW& lf, int dpi) {
    UniqueFont font(CreateFontIndirectW(&lf));
    HDC dc = GetDC(nullptr);
    TEXTMETRICW tm{};
    if (font && dc) {
        HGDIOBJ old = SelectObject(dc, font.get());
        GetTextMetricsW(dc, &tm);
        SelectObject(dc, old);
    }
    if (dc) ReleaseDC(nullptr, dc);
    return tm.tmHeight > 0 ? scaleToDpi(tm.tmHeight, dpi) : 0;
}

}  // namespace

int systemDpi() {
    HDC dc = GetDC(nullptr);
    int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : kDesignDpi;
    if (dc) ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi : kDesignDpi;
}

LOGFONTW logFont(const FontInfo& info, int dpi) {
    LOGFONTW lf{};
    lf.lfHeight = fontPixelHeight(info.size, dpi);
    lf.lfWeight = (info.style & 1) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (info.style & 2) ? TRUE : FALSE;
    lf.lfUnderline = (info.style & 4) ? TRUE : FALSE;
    lf.lfStrikeOut = (info.style & 8) ? TRUE : FALSE;
    lf.lfCharSet = static_cast<BYTE>(info.charset);
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH;
    std::wstring face = wide(info.name);
    face.resize(std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    return lf;
}

COLORREF resolveColor(std::uint32_t color) {
    if (color & kSystemColorFlag) return GetSysColor(static_cast<int>(color & 0xFF));
    return color & 0x00FFFFFF;
}

FontInfo defaultFont() {
    return FontInfo{"MS Sans Serif", 8, 0, 0, DEFAULT_CHARSET};
}

Win::Win(Win& parent, const WinSettings& settings)
    : parent_(&parent), s_(settings),
      design_{settings.Left, settings.Top, settings.Left + settings.Width, settings.Top + settings.Height} {}

// A top-level window is made for the system DPI; create() corrects it when its screen has another.
Win::Win(const WinSettings& settings)
    : s_(settings),
      design_{settings.Left, settings.Top, settings.Left + settings.Width, settings.Top + settings.Height},
      dpi_(systemDpi()) {}

Win::~Win() {
    destroyWindow();
    for (Win* child : children_) child->parent_ = nullptr;
    if (parent_) std::erase(parent_->children_, this);
}

const wchar_t* Win::ownClass() {
    static const wchar_t* const name = registerWindowClass({.name = L"CitrelleWindow",
                                                            .procedure = &Win::ownProc,
                                                            .style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                                            .arrowCursor = true});
    return name;
}

void Win::create(const Creation& c) {
    HWND parentHwnd = parent_ ? parent_->handle() : c.owner;
    if (parent_ && !parentHwnd) return;  // the parent's window is gone
    DWORD style = c.style & ~WS_VISIBLE;
    int x, y, w, h;
    if (parent_) {
        style |= WS_CHILD | WS_CLIPSIBLINGS;
        const Rect r = scaleRect(design_, dpi());
        s_.Left = r.left, s_.Top = r.top, s_.Width = r.width(), s_.Height = r.height();
        x = s_.Left, y = s_.Top, w = s_.Width, h = s_.Height;
    } else {
        x = c.bounds.left, y = c.bounds.top;
        w = c.bounds.right - c.bounds.left, h = c.bounds.bottom - c.bounds.top;
    }
    std::wstring text = wide(c.text);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (c.systemClass) {
        HWND hwnd = CreateWindowExW(c.exStyle, c.systemClass, text.c_str(), style, x, y, w, h,
                                    parentHwnd, nullptr, instance, nullptr);
        if (!hwnd) return logLastError("window of " + kindName(*this), "CreateWindowExW");
        attach(hwnd);
        subclassed_ = SetWindowSubclass(hwnd, &Win::controlProc, kSubclassId,
                                        reinterpret_cast<DWORD_PTR>(this)) != FALSE;
        if (!subclassed_) logLastError("window of " + kindName(*this), "SetWindowSubclass");
    } else {
        const wchar_t* own = ownClass();
        if (!own) return;  // the registration failure is in the log
        // attach() runs in WM_NCCREATE, so the window has its object from the start.
        if (!CreateWindowExW(c.exStyle, own, text.c_str(), style, x, y, w, h, parentHwnd, nullptr, instance,
                             this)) {
            return logLastError("window of " + kindName(*this), "CreateWindowExW");
        }
    }
    setFont(s_.Font);
    if (!s_.Enabled) EnableWindow(handle(), FALSE);
    if (!parent_) {
        // Its screen may have another DPI than the system's; top-level kinds show themselves.
        if (const int actual = windowDpi(handle()); actual != dpi_) changeDpi(actual, nullptr);
        return;
    }
    parent_->children_.push_back(this);
    SetWindowPos(handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!s_.Hint.empty()) addTool(handle(), s_.Hint);
    relayoutParent();
    if (s_.Visible) ShowWindow(handle(), SW_SHOWNA);
}

void Win::destroyWindow() {
    if (!hwnd_) return;
    HWND hwnd = hwnd_.get();
    // From here on the window's messages no longer reach this object.
    detach();
    DestroyWindow(hwnd);
}

void Win::attach(HWND hwnd) {
    hwnd_.reset(hwnd);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetPropW(hwnd, kMark, reinterpret_cast<HANDLE>(1));
}

void Win::detach() {
    HWND hwnd = hwnd_.release();
    if (!hwnd) return;
    if (subclassed_) RemoveWindowSubclass(hwnd, &Win::controlProc, kSubclassId);
    subclassed_ = false;
    RemovePropW(hwnd, kMark);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    tooltip_.reset();
    pendingTools_.clear();
}

Win* Win::fromHandle(HWND hwnd) {
    if (!hwnd || !GetPropW(hwnd, kMark)) return nullptr;
    return reinterpret_cast<Win*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK Win::ownProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    Win* self = nullptr;
    if (msg == WM_NCCREATE) {
        self = static_cast<Win*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        if (self) self->attach(hwnd);
    } else {
        self = fromHandle(hwnd);
    }
    if (!self) return DefWindowProcW(hwnd, msg, w, l);
    try {
        return self->dispatch(msg, w, l);
    } catch (...) {
        return self->afterException(hwnd, msg, w, l, false);
    }
}

LRESULT CALLBACK Win::controlProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR ref) {
    Win* self = reinterpret_cast<Win*>(ref);
    try {
        return self->dispatch(msg, w, l);
    } catch (...) {
        return self->afterException(hwnd, msg, w, l, true);
    }
}

LRESULT Win::afterException(HWND hwnd, UINT msg, WPARAM w, LPARAM l, bool subclassed) {
    const std::exception_ptr error = std::current_exception();
    try {
        char number[16];
        std::snprintf(number, sizeof number, "0x%04X", msg);
        engine().log().recordException("window procedure of " + kindName(*this) + ", message " + number, error);
    } catch (...) {
        // No memory left to name the place: nothing may leave the window procedure.
    }
    return subclassed ? DefSubclassProc(hwnd, msg, w, l) : DefWindowProcW(hwnd, msg, w, l);
}

LRESULT Win::defaultProc(UINT msg, WPARAM w, LPARAM l) {
    HWND hwnd = handle();
    return subclassed_ ? DefSubclassProc(hwnd, msg, w, l) : DefWindowProcW(hwnd, msg, w, l);
}

LRESULT Win::dispatch(UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_NCDESTROY) {
        LRESULT r = defaultProc(msg, w, l);
        detach();
        return r;
    }
    if (msg == WM_MOUSELEAVE) {
        // Before the kind sees it, so that a kind which consumes the message
        // cannot leave the tracking switched on.
        trackingLeave_ = false;
        onMouseLeave();
    }
    if (msg == WM_TIMER && w == kHintsTimer && !parent_) {
        KillTimer(handle(), kHintsTimer);
        registerPendingTools();
        return 0;
    }
    LRESULT result = 0;
    if (!hooks_.empty()) {
        auto hooks = hooks_;  // a hook may remove itself
        for (MessageHook* hook : hooks) {
            if (hook->hookMessage(msg, w, l, result)) return result;
        }
    }
    if (reflect(msg, w, l, result)) return result;
    if (msg == WM_GETOBJECT && static_cast<DWORD>(l) == static_cast<DWORD>(OBJID_CLIENT) && accessibleRole() != 0) {
        if (const LRESULT object = answerAccessibleObject(handle(), w)) return object;
    }
    return onMessage(msg, w, l);
}

bool Win::reflect(UINT msg, WPARAM w, LPARAM l, LRESULT& result) {
    HWND from = nullptr;
    switch (msg) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        from = reinterpret_cast<HWND>(l);
        break;
    case WM_NOTIFY:
        from = reinterpret_cast<NMHDR*>(l)->hwndFrom;
        break;
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
        if (dis->CtlType != ODT_MENU) from = dis->hwndItem;
        break;
    }
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
        if (mis->CtlType != ODT_MENU) from = GetDlgItem(handle(), static_cast<int>(mis->CtlID));
        break;
    }
    default:
        return false;
    }
    Win* child = fromHandle(from);
    if (!child || child == this) return false;
    return child->onReflected(msg, w, l, result);
}

LRESULT Win::onMessage(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_SIZE:
        layoutChildren();
        break;
    case WM_DPICHANGED:
        if (!parent_) {
            changeDpi(LOWORD(w), reinterpret_cast<const RECT*>(l));
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        if (!subclassed_) {
            RECT r;
            GetClientRect(handle(), &r);
            FillRect(reinterpret_cast<HDC>(w), &r, backBrush());
            return 1;
        }
        break;
    default:
        break;
    }
    return defaultProc(msg, w, l);
}

bool Win::onReflected(UINT msg, WPARAM w, LPARAM, LRESULT& result) {
    if (msg < WM_CTLCOLORMSGBOX || msg > WM_CTLCOLORSTATIC) return false;
    HDC dc = reinterpret_cast<HDC>(w);
    SetTextColor(dc, textColor());
    SetBkColor(dc, backColor());
    result = reinterpret_cast<LRESULT>(backBrush());
    return true;
}

RECT Win::dockArea() const {
    RECT r{};
    GetClientRect(handle(), &r);
    return r;
}

HBRUSH Win::backBrush() {
    if (s_.Color & kSystemColorFlag) return GetSysColorBrush(static_cast<int>(s_.Color & 0xFF));
    if (!brush_) brush_.reset(CreateSolidBrush(resolveColor(s_.Color)));
    return brush_.get();
}

std::int32_t Win::handleValue() const {
    // Window handles carry 32 significant bits, also in 64-bit processes.
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(handle()));
}

Win& Win::topLevel() {
    Win* w = this;
    while (w->parent_) w = w->parent_;
    return *w;
}

int Win::dpi() const {
    const Win* w = this;
    while (w->parent_) w = w->parent_;
    return w->dpi_;
}

int Win::scaled(int designPixels) const {
    return scaleToDpi(designPixels, dpi());
}

SIZE Win::outerSize(DWORD style, DWORD exStyle) const {
    return rescaleOuter({design_.width(), design_.height()}, frameSize(style, exStyle, kDesignDpi), kDesignDpi,
                        frameSize(style, exStyle, dpi_), dpi_);
}

SIZE Win::designOuterSize(SIZE pixels) const {
    if (!handle()) return pixels;
    return rescaleOuter(pixels, windowFrame(handle(), dpi_), dpi_, windowFrame(handle(), kDesignDpi), kDesignDpi);
}

SIZE Win::pixelOuterSize(SIZE design) const {
    if (!handle()) return design;
    return rescaleOuter(design, windowFrame(handle(), kDesignDpi), kDesignDpi, windowFrame(handle(), dpi_), dpi_);
}

void Win::changeDpi(int dpi, const RECT* suggested) {
    if (dpi <= 0 || !handle()) return;
    RECT target{};
    if (suggested) {
        target = *suggested;
        dpi_ = dpi;
    } else {
        // The same design size at the new DPI, from the same top-left corner.
        GetWindowRect(handle(), &target);
        const SIZE design = designOuterSize({target.right - target.left, target.bottom - target.top});
        dpi_ = dpi;
        const SIZE size = pixelOuterSize(design);
        target.right = target.left + size.cx;
        target.bottom = target.top + size.cy;
    }
    rescale();
    SetWindowPos(handle(), nullptr, target.left, target.top, target.right - target.left, target.bottom - target.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // The size may be the same in pixels, and then no WM_SIZE docks the children.
    layoutChildren();
    RedrawWindow(handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Win::rescale() {
    setFont(s_.Font);
    onDpiChanged();
    const int at = dpi();
    for (Win* child : children_) {
        if (!child->handle()) continue;
        const Rect r = scaleRect(child->design_, at);
        child->s_.Left = r.left, child->s_.Top = r.top, child->s_.Width = r.width(), child->s_.Height = r.height();
        SetWindowPos(child->handle(), nullptr, r.left, r.top, r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE);
        child->rescale();
    }
    layoutChildren();
}

void Win::setVisible(bool visible) {
    s_.Visible = visible;
    if (!handle()) return;
    if (!parent_) {
        ShowWindow(handle(), visible ? SW_SHOWNA : SW_HIDE);
        return;
    }
    // A hidden window keeps no focus: it goes to the parent, as ShowWindow does it.
    if (const HWND focus = GetFocus(); !visible && focus && (focus == handle() || IsChild(handle(), focus)))
        SetFocus(parent_->handle());
    // What it covers or uncovers is drawn from the message loop, as after a layout.
    SetWindowPos(handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_DEFERERASE |
                     (visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    RedrawWindow(parent_->handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    relayoutParent();
}

void Win::setEnabled(bool enabled) {
    s_.Enabled = enabled;
    if (handle()) EnableWindow(handle(), enabled ? TRUE : FALSE);
}

void Win::raise() {
    s_.Visible = true;
    if (!handle()) return;
    // Drawn from the message loop, not while the chain that raised it runs (without
    // SWP_DEFERERASE, Wine erases a window shown this way at once, frame and all).
    SetWindowPos(handle(), HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOREDRAW | SWP_DEFERERASE);
    RedrawWindow(handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    relayoutParent();
}

void Win::lower() {
    if (handle()) {
        SetWindowPos(handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void Win::applyFont(const TData& item) {
    if (item.type == DataType::Font && item.font) setFont(*item.font);
}

void Win::setFont(const FontInfo& info) {
    s_.Font = info;
    LOGFONTW lf = logFont(info, dpi());
    if (lf.lfHeight == 0 && dpi() != kDesignDpi) lf.lfHeight = defaultHeightAt(lf, dpi());
    UniqueFont next(CreateFontIndirectW(&lf));
    if (!next) return;
    if (handle()) SendMessageW(handle(), WM_SETFONT, reinterpret_cast<WPARAM>(next.get()), FALSE);
    font_ = std::move(next);  // the window holds the new font before the old one goes
    if (handle()) InvalidateRect(handle(), nullptr, TRUE);
}

void Win::setHint(const std::string& hint) {
    s_.Hint = hint;
    if (handle() && parent_) addTool(handle(), hint);
}

void Win::addTool(HWND tool, const std::string& text) {
    Win& top = topLevel();
    if (!top.handle()) return;
    if (top.layoutsDeferred_ || !top.pendingTools_.empty()) {
        auto& pending = top.pendingTools_;
        const auto same = std::find_if(pending.begin(), pending.end(), [&](const auto& p) { return p.first == tool; });
        if (same != pending.end()) same->second = text;
        else pending.emplace_back(tool, text);
        return;
    }
    top.registerTool(tool, text);
}

void Win::registerPendingTools() {
    for (const auto& [tool, text] : std::exchange(pendingTools_, {})) {
        if (IsWindow(tool)) registerTool(tool, text);
    }
}

void Win::registerTool(HWND tool, const std::string& text) {
    Win& top = *this;
    if (!top.tooltip_) {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&icc);
        top.tooltip_.reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                           WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, top.handle(),
                                           nullptr, GetModuleHandleW(nullptr), nullptr));
        if (!top.tooltip_) return;
    }
    std::wstring wtext = wide(text);
    TTTOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = GetParent(tool);
    ti.uId = reinterpret_cast<UINT_PTR>(tool);
    ti.lpszText = wtext.data();
    SendMessageW(top.tooltip_.get(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    if (!text.empty()) SendMessageW(top.tooltip_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void Win::relayoutParent() {
    if (parent_ && s_.Align != align::None) parent_->layoutChildren();
}

void Win::deferLayouts() {
    if (!parent_) layoutsDeferred_ = true;
}

void Win::flushLayouts() {
    if (!layoutsDeferred_) return;
    layoutsDeferred_ = false;
    std::vector<Win*> pending = std::move(pendingLayouts_);
    pendingLayouts_.clear();
    const auto depth = [](const Win* w) {
        int d = 0;
        for (; w->parent_; w = w->parent_) ++d;
        return d;
    };
    // A parent's docking sizes its children, which then dock their own with their final size.
    std::stable_sort(pending.begin(), pending.end(), [&](Win* a, Win* b) { return depth(a) < depth(b); });
    for (Win* w : pending) w->layoutChildren();
    // A timer's message comes only when the thread has no other message and nothing to paint.
    if (!pendingTools_.empty() && !SetTimer(handle(), kHintsTimer, USER_TIMER_MINIMUM, nullptr))
        registerPendingTools();
}

void Win::layoutChildren() {
    if (!handle() || children_.empty()) return;
    if (Win& top = topLevel(); top.layoutsDeferred_) {
        if (std::find(top.pendingLayouts_.begin(), top.pendingLayouts_.end(), this) == top.pendingLayouts_.end())
            top.pendingLayouts_.push_back(this);
        return;
    }
    std::vector<DockItem> items;
    std::vector<Win*> placed;
    for (Win* child : children_) {
        if (!child->handle()) continue;
        RECT r;
        GetWindowRect(child->handle(), &r);
        MapWindowPoints(nullptr, handle(), reinterpret_cast<POINT*>(&r), 2);
        items.push_back({child->s_.Align, toRect(r), child->s_.Visible});
        placed.push_back(child);
    }
    std::vector<Rect> bounds = dockLayout(toRect(dockArea()), items);
    std::vector<std::size_t> moving;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (items[i].align != align::None && bounds[i] != items[i].bounds) moving.push_back(i);
    }
    if (moving.empty()) return;
    // Drawn later, once, from the message loop (no redraw, no erasing the parent
    // at once). A move that drew at once would draw every frame and scroll bar
    // below it again (a control sets its scroll bars as it is sized) for each step
    // of a chain that moves several windows, and the window would not answer
    // meanwhile. A top-level window keeps its visible style: taking it away would
    // reach the window manager.
    const bool pause = parent_ && IsWindowVisible(handle());
    if (pause) SendMessageW(handle(), WM_SETREDRAW, FALSE, 0);
    for (const std::size_t i : moving) {
        const Rect& b = bounds[i];
        Win* child = placed[i];
        child->s_.Left = b.left, child->s_.Top = b.top;
        child->s_.Width = b.width(), child->s_.Height = b.height();
        SetWindowPos(child->handle(), nullptr, b.left, b.top, b.width(), b.height(),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_DEFERERASE);
    }
    if (pause) SendMessageW(handle(), WM_SETREDRAW, TRUE, 0);
    RedrawWindow(handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void Win::addHook(MessageHook& hook) {
    hooks_.push_back(&hook);
}

void Win::removeHook(MessageHook& hook) {
    std::erase(hooks_, &hook);
}

unsigned Win::allocateCommandIds(unsigned count) {
    unsigned first = nextCommandId_;
    nextCommandId_ += count;
    return first;
}

void Win::trackMouseLeave() {
    if (trackingLeave_ || !handle()) return;
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, handle(), 0};
    trackingLeave_ = TrackMouseEvent(&tme) != FALSE;
}

std::string Win::accessibleName() const {
    return accessibleName_.empty() ? windowText() : accessibleName_;
}

std::string Win::windowText() const {
    if (!handle()) return {};
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle())) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(handle(), text.data(), static_cast<int>(text.size()))));
    return narrow(text);
}

void Win::setWindowText(const std::string& text) {
    if (handle()) SetWindowTextW(handle(), wide(text).c_str());
}

bool Win::paintMessage(UINT msg, WPARAM w, LRESULT& result) {
    switch (msg) {
    case WM_ERASEBKGND:
        result = 1;  // painted whole in WM_PAINT
        return true;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(handle(), &ps);
        paintClient(dc);
        EndPaint(handle(), &ps);
        result = 0;
        return true;
    }
    case WM_PRINTCLIENT:
        paintClient(reinterpret_cast<HDC>(w));
        result = 0;
        return true;
    default:
        return false;
    }
}

void Win::paintClient(HDC) {}

}  // namespace citrelle
