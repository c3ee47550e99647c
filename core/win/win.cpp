#include "core/win/win.h"

#include <algorithm>
#include <cstdio>

#include "core/win/fault_log.h"
#include "core/win/top_level.h"
#include "core/win/window_class.h"

namespace citrelle {

namespace {

// What a system control did before it was subclassed: its class's procedure,
// which is where its window procedure came from.
LRESULT classDefault(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    const auto base = reinterpret_cast<WNDPROC>(GetClassLongPtrW(hwnd, GCLP_WNDPROC));
    return base ? CallWindowProcW(base, hwnd, msg, w, l) : DefWindowProcW(hwnd, msg, w, l);
}

Rect toRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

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
      topLevelPart_(std::make_unique<TopLevelPart>(*this)) {}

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
        // Subclassed by its window procedure, not SetWindowSubclass(): that keeps
        // its data in a window property, which Wine looks up in its server at
        // every message (some 20 µs each, 171 times before the first quote).
        baseProc_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win::controlProc)));
        if (!baseProc_) logLastError("window of " + kindName(*this), "SetWindowLongPtrW");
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
        if (topLevelPart_) topLevelPart_->windowMade();
        return;
    }
    parent_->children_.push_back(this);
    if (!s_.Hint.empty()) addTool(handle(), s_.Hint);
    relayoutParent();
    // In front of the siblings made before it, and shown, in one call: under Wine
    // the two calls took some 0.2 and 0.15 ms for each of the 23 windows made at start.
    SetWindowPos(handle(), HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | (s_.Visible ? SWP_SHOWWINDOW : 0));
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
}

void Win::detach() {
    HWND hwnd = hwnd_.release();
    if (!hwnd) return;
    // A control's procedure stays: the tooltip may have subclassed it in turn,
    // and without its object controlProc() hands every message on.
    baseProc_ = nullptr;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    if (topLevelPart_) topLevelPart_->windowGone();
}

Win* Win::fromHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    // Only the program's own top-level windows hold a Win whatever is asked; the
    // object of a window under one is found among its children, so a window
    // that is not ours, or no longer, gives nothing.
    HWND root = GetAncestor(hwnd, GA_ROOT);
    DWORD process = 0;
    if (!root || !GetWindowThreadProcessId(root, &process) || process != GetCurrentProcessId()) return nullptr;
    if (GetClassLongPtrW(root, GCLP_WNDPROC) != reinterpret_cast<ULONG_PTR>(&Win::ownProc)) return nullptr;
    const auto* top = reinterpret_cast<Win*>(GetWindowLongPtrW(root, GWLP_USERDATA));
    return top ? top->findWindow(hwnd) : nullptr;
}

Win* Win::findWindow(HWND hwnd) const {
    if (handle() == hwnd) return const_cast<Win*>(this);
    for (const Win* child : children_) {
        if (Win* found = child->findWindow(hwnd)) return found;
    }
    return nullptr;
}

Win* Win::childOf(HWND hwnd) const {
    const auto child = std::ranges::find_if(children_, [hwnd](const Win* c) { return c->handle() == hwnd; });
    return child == children_.end() ? nullptr : *child;
}

LRESULT CALLBACK Win::ownProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    Win* self = nullptr;
    if (msg == WM_NCCREATE) {
        self = static_cast<Win*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        if (self) self->attach(hwnd);
    } else {
        // The class is this program's, so the user data is the object or nothing.
        self = reinterpret_cast<Win*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self) return DefWindowProcW(hwnd, msg, w, l);
    try {
        return self->dispatch(msg, w, l);
    } catch (...) {
        return self->afterException(hwnd, msg, w, l, false);
    }
}

LRESULT CALLBACK Win::controlProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    // The control's own GWLP_USERDATA is free for its owner, so it is the object or nothing.
    Win* self = reinterpret_cast<Win*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return classDefault(hwnd, msg, w, l);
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
    return subclassed ? classDefault(hwnd, msg, w, l) : DefWindowProcW(hwnd, msg, w, l);
}

LRESULT Win::defaultProc(UINT msg, WPARAM w, LPARAM l) {
    HWND hwnd = handle();
    return baseProc_ ? CallWindowProcW(baseProc_, hwnd, msg, w, l) : DefWindowProcW(hwnd, msg, w, l);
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
    if (msg == WM_TIMER && topLevelPart_ && topLevelPart_->hintsTimer(w)) return 0;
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
    Win* child = from ? childOf(from) : nullptr;
    if (!child) return false;
    return child->onReflected(msg, w, l, result);
}

LRESULT Win::onMessage(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_SIZE:
        layoutChildren();
        break;
    case WM_DPICHANGED:
        if (topLevelPart_) {
            topLevelPart_->changeDpi(LOWORD(w), reinterpret_cast<const RECT*>(l));
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        if (!baseProc_) {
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
    return w->topLevelPart_ ? w->topLevelPart_->dpi() : kDesignDpi;
}

int Win::scaled(int designPixels) const {
    return scaleToDpi(designPixels, dpi());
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
    if (top.handle() && top.topLevelPart_) top.topLevelPart_->setHint(tool, text);
}

void Win::relayoutParent() {
    if (parent_ && s_.Align != align::None) parent_->layoutChildren();
}

void Win::layoutChildren() {
    if (!handle() || children_.empty()) return;
    if (Win& top = topLevel(); top.topLevelPart_ && top.topLevelPart_->holdLayout(*this)) return;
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
