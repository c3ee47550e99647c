/*
 * Runs a list box whose control knows only the number of items, while the texts stay in `items_`
 * and are converted to wide characters when needed. A refill empties the control, stores the new
 * texts, then sets the count, so both sides agree on which indexes exist. Drawing requests and
 * selection notices come back through `onReflected`; the text and search messages, typed
 * characters and some keys are caught in `onMessage` before the control sees them. The
 * accessibility methods take names from `items_` and ask the control for selection, caret and
 * rectangles.
 */
#include "core/win/list_box.h"

#include <algorithm>
#include <utility>

#include "core/kinds/str_list.h"
#include "core/win/gdi.h"

namespace citrelle {

// The window must exist before the scroll width, item height and first items are sent, since all
// three are messages to it. If creation fails, the object stays without a handle and with no
// items.
THIListBox::THIListBox(Win& parent, const WinSettings& window, const ListBoxSettings& settings)
    : Win(parent, window), settings_(settings) {
    Creation c;
    // A virtual list cannot sort: the element keeps its items sorted itself. The
    // scroll bars stay (disabled when not needed), so that a refill never changes
    // the list's frame and the layout around it.
    c.systemClass = L"LISTBOX";
    // LBS_NODATA works only with a fixed-height owner-drawn list that neither sorts nor keeps
    // strings. LBS_NOTIFY is what makes the control send LBN_SELCHANGE, on which `selection`
    // depends.
    c.style = LBS_NODATA | LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_DISABLENOSCROLL |
              WS_VSCROLL | WS_HSCROLL | WS_TABSTOP;
    if (settings_.MultiSelect) c.style |= LBS_EXTENDEDSEL;
    c.exStyle = WS_EX_CLIENTEDGE;
    create(c);
    if (!handle()) return;
    onDpiChanged();
    fitItemHeight(font());
    if (!settings_.Strings.empty()) setItems(THIStrList::splitLines(settings_.Strings));
}

THIListBox::~THIListBox() {
    // Destroyed here rather than in the base destructor: once this body ends, virtual calls no
    // longer reach this class's overrides.
    destroyWindow();
}

namespace {

// The two texts compare equal with case ignored, as the list box compares.
bool sameNoCase(std::wstring_view a, std::wstring_view b) {
    // The lengths are passed because a view need not end in a null character.
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

}  // namespace

void THIListBox::setItems(std::vector<std::string> lines) {
    if (settings_.Sort) {
        std::vector<std::pair<std::wstring, std::string>> keyed;
        keyed.reserve(lines.size());
        // Each line is converted once and kept beside its wide key, so the comparisons convert
        // nothing. The moves leave `lines` at its full size, ready to be refilled in sorted order.
        for (auto& line : lines) keyed.emplace_back(wide(line), std::move(line));
        // Stable, so lines that differ only in case, such as "Abc" and "abc", keep the order they
        // came in.
        std::ranges::stable_sort(keyed, [](const auto& a, const auto& b) {
            return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.first.data(),
                                  static_cast<int>(a.first.size()), b.first.data(),
                                  static_cast<int>(b.first.size())) == CSTR_LESS_THAN;
        });
        for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = std::move(keyed[i].second);
    }
    // The reset drops the selection and the scroll position with the old items.
    // The list sets its scroll bars at each of the two messages and draws them at
    // once while it is visible (also behind another window); paused, it draws once.
    const DrawingPause pause(handle());
    // This message passes through `onMessage`, which clears `items_`; the new texts must therefore
    // be stored after it. They are in place before LB_SETCOUNT, so a draw request for a new index
    // finds its text.
    SendMessageW(handle(), LB_RESETCONTENT, 0, 0);
    items_ = std::move(lines);
    SendMessageW(handle(), LB_SETCOUNT, items_.size(), 0);
}

void THIListBox::work(std::uint16_t port, TData& d) {
    switch (port) {
    case In::settext:
        if (handle()) setItems(THIStrList::splitLines(toText(d)));
        fireNull(changed);
        break;
    case In::clear:
        if (handle()) SendMessageW(handle(), LB_RESETCONTENT, 0, 0);
        // With a window, the reset message has already emptied the texts; this line covers an
        // element without one.
        items_.clear();
        fireNull(changed);
        break;
    default:
        if (!workWinInput(*this, port, In::visible, d)) Element::work(port, d);
        break;
    }
}

int THIListBox::selectedIndex() const {
    if (!handle()) return -1;
    if (settings_.MultiSelect) {
        const auto caret = static_cast<int>(SendMessageW(handle(), LB_GETCARETINDEX, 0, 0));
        // With multiple selection the caret item stands for the selection, and only while it is
        // itself selected. If items 1 and 4 are selected but the caret is on 2, the result is -1.
        return caret >= 0 && SendMessageW(handle(), LB_GETSEL, caret, 0) > 0 ? caret : -1;
    }
    return static_cast<int>(SendMessageW(handle(), LB_GETCURSEL, 0, 0));
}

std::string THIListBox::itemText(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return {};
    return items_[static_cast<std::size_t>(index)];
}

std::vector<std::string> THIListBox::items() const {
    return items_;
}

int THIListBox::find(int after, std::wstring_view text, bool exact) const {
    const int count = static_cast<int>(items_.size());
    if (count == 0) return -1;
    const int start = after < 0 || after >= count ? -1 : after;
    for (int step = 1; step <= count; ++step) {
        // With `after` 2 of 5 items the order is 3, 4, 0, 1, 2: the starting item is tried last,
        // so it is found again when it is the only match. From -1 the order is 0 to 4.
        const int i = (start + step) % count;
        const std::wstring item = wide(items_[static_cast<std::size_t>(i)]);
        if (exact ? sameNoCase(item, text)
                  : item.size() >= text.size() && sameNoCase(std::wstring_view(item).substr(0, text.size()), text))
            return i;
    }
    return -1;
}

LRESULT THIListBox::copyText(int index, wchar_t* buffer) const {
    if (!buffer || index < 0 || static_cast<std::size_t>(index) >= items_.size()) return LB_ERR;
    const std::wstring text = wide(items_[static_cast<std::size_t>(index)]);
    // The caller's buffer must hold the text and a final null, one character more than
    // LB_GETTEXTLEN reports.
    text.copy(buffer, text.size());
    buffer[text.size()] = L'\0';
    return static_cast<LRESULT>(text.size());
}

void THIListBox::typeAhead(wchar_t typed) {
    const int caret = static_cast<int>(SendMessageW(handle(), LB_GETCARETINDEX, 0, 0));
    const int found = find(caret, std::wstring_view(&typed, 1), false);
    if (found < 0) return;
    if (settings_.MultiSelect) {
        // LB_SETCURSEL serves single-selection lists only, so here every item is deselected (-1
        // means all) and the found one selected. The caret must move too, because `selectedIndex`
        // and the next search both start from it.
        SendMessageW(handle(), LB_SETSEL, FALSE, -1);
        SendMessageW(handle(), LB_SETSEL, TRUE, found);
        SendMessageW(handle(), LB_SETCARETINDEX, static_cast<WPARAM>(found), FALSE);
    } else {
        SendMessageW(handle(), LB_SETCURSEL, static_cast<WPARAM>(found), 0);
    }
    // The control sends no LBN_SELCHANGE for a selection made by message, so the event is fired
    // here.
    fireInt(selection, selectedIndex());
}

void THIListBox::get(std::uint16_t port, TData& out) {
    switch (port) {
    case Get::index: out = TData::of(selectedIndex()); break;
    case Get::selectedText: {
        const int i = selectedIndex();
        // An empty item still gives a text, so null means only that nothing is selected.
        out = i < 0 ? TData::null() : TData::of(itemText(i));
        break;
    }
    case Get::handle: out = TData::of(handleValue()); break;
    default: Win::get(port, out); break;
    }
}

void THIListBox::fitItemHeight(HFONT itemFont) {
    HDC dc = GetDC(handle());
    if (!dc) return;
    HGDIOBJ old = SelectObject(dc, itemFont);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(handle(), dc);
    // Two pixels more than the font's height: a 16-pixel font gives 18-pixel rows. If the metrics
    // can't be read, the height stays 0 and the present row height is kept.
    if (tm.tmHeight > 0) SendMessageW(handle(), LB_SETITEMHEIGHT, 0, tm.tmHeight + 2);
}

void THIListBox::onDpiChanged() {
    if (handle()) SendMessageW(handle(), LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(scaled(kScrollWidth)), 0);
}

void THIListBox::draw(const DRAWITEMSTRUCT& item) {
    // An item number of -1 comes from an empty list, which can still show the focus.
    if (item.itemID == static_cast<UINT>(-1)) {
        if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
        return;
    }
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    // The whole row is filled on each call, which wipes any earlier selection colour and focus
    // frame.
    FillRect(item.hDC, &item.rcItem, selected ? GetSysColorBrush(COLOR_BTNSHADOW) : backBrush());
    HGDIOBJ old = SelectObject(item.hDC, font());
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, textColor());
    const std::wstring text = wide(itemText(static_cast<int>(item.itemID)));
    RECT r = item.rcItem;
    r.left += scaled(2);
    // DT_NOPREFIX shows an ampersand as itself instead of underlining the next letter.
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(item.hDC, old);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
}

bool THIListBox::onReflected(UINT msg, WPARAM w, LPARAM l, LRESULT& result) {
    if (msg == WM_DRAWITEM) {
        draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
        result = TRUE;
        return true;
    }
    // Only the user's changes: the list's own refills send no LBN_SELCHANGE.
    if (msg == WM_COMMAND && HIWORD(w) == LBN_SELCHANGE) {
        fireInt(selection, selectedIndex());
        result = 0;
        return true;
    }
    return Win::onReflected(msg, w, l, result);
}

LRESULT THIListBox::onMessage(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_SETFONT: {
        const LRESULT r = Win::onMessage(msg, w, l);
        // The element takes the new font only once the window has it.
        fitItemHeight(reinterpret_cast<HFONT>(w));
        return r;
    }
    // The control keeps no texts: the element answers for them.
    case LB_GETTEXT:
        return copyText(static_cast<int>(w), reinterpret_cast<wchar_t*>(l));
    case LB_GETTEXTLEN:
        // One UTF-16 unit per Windows-1251 byte.
        return w < items_.size() ? static_cast<LRESULT>(items_[w].size()) : LB_ERR;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
        const auto* text = reinterpret_cast<const wchar_t*>(l);
        // A start of -1 in `w` survives the cast to int and searches from the top; a null text
        // finds nothing.
        return text ? find(static_cast<int>(w), text, msg == LB_FINDSTRINGEXACT) : LB_ERR;
    }
    case LB_SELECTSTRING: {
        const auto* text = reinterpret_cast<const wchar_t*>(l);
        const int found = text ? find(static_cast<int>(w), text, false) : -1;
        if (found < 0) return LB_ERR;
        if (!settings_.MultiSelect) SendMessageW(handle(), LB_SETCURSEL, static_cast<WPARAM>(found), 0);
        return found;
    }
    case LB_RESETCONTENT:
        // The texts go together with the control's count, whoever sends the reset.
        items_.clear();
        return Win::onMessage(msg, w, l);
    case WM_KEYDOWN:
        if (w == VK_DELETE) {
            fireNull(deleteKey);
            return 0;
        }
        return Win::onMessage(msg, w, l);
    case WM_CONTEXTMENU:
        // From the keyboard the message carries no point (-1, -1); a right
        // click is told by mouseUp.
        if (static_cast<DWORD>(l) == 0xFFFFFFFFu) {
            const POINT at = menuPoint();
            // The low half holds x and the high half y: (100, 200) becomes 200 * 65536 + 100 =
            // 13107300. On a monitor left of or above the primary one a half can be negative, so
            // the receiver must read both as signed 16-bit numbers.
            fireInt(menuKey, static_cast<std::int32_t>(MAKELONG(static_cast<short>(at.x), static_cast<short>(at.y))));
        }
        return 0;
    case WM_CHAR:
        // Control characters such as Enter, Escape and Backspace go on to the base handling.
        if (w >= L' ') {
            typeAhead(static_cast<wchar_t>(w));
            return 0;
        }
        return Win::onMessage(msg, w, l);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        // The control handles the release first, so whoever receives `mouseUp` reads the selection
        // as the click left it.
        const LRESULT r = Win::onMessage(msg, w, l);
        fireInt(mouseUp, msg == WM_LBUTTONUP ? 0 : msg == WM_RBUTTONUP ? 1 : 2);
        return r;
    }
    default:
        return Win::onMessage(msg, w, l);
    }
}

POINT THIListBox::menuPoint() const {
    POINT at{0, 0};
    RECT item{}, client{};
    GetClientRect(handle(), &client);
    const int selected = selectedIndex();
    // The point is used only if the item's lower edge lies within the client area; an item
    // scrolled away or cut off at the bottom leaves the corner (0, 0).
    if (selected >= 0 &&
        SendMessageW(handle(), LB_GETITEMRECT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&item)) != LB_ERR &&
        item.bottom > client.top && item.bottom <= client.bottom) {
        at = {item.left, item.bottom};
    }
    ClientToScreen(handle(), &at);
    return at;
}

long THIListBox::accessibleItemStates(int index) const {
    long states = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
    // LB_GETSEL gives a negative error for a bad index, so only a positive result counts as
    // selected.
    if (SendMessageW(handle(), LB_GETSEL, static_cast<WPARAM>(index), 0) > 0) states |= STATE_SYSTEM_SELECTED;
    if (index == accessibleFocusedItem()) states |= STATE_SYSTEM_FOCUSED;
    RECT r{}, client{};
    GetClientRect(handle(), &client);
    // A partly visible item still counts as on screen.
    if (!accessibleItemRect(index, r) || r.bottom <= client.top || r.top >= client.bottom) states |= STATE_SYSTEM_OFFSCREEN;
    return states;
}

bool THIListBox::accessibleItemRect(int index, RECT& r) const {
    r = {};
    return index >= 0 && static_cast<std::size_t>(index) < items_.size() &&
           SendMessageW(handle(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) != LB_ERR;
}

int THIListBox::accessibleFocusedItem() const {
    if (GetFocus() != handle()) return -1;
    const auto caret = static_cast<int>(SendMessageW(handle(), LB_GETCARETINDEX, 0, 0));
    // The caret is checked against the texts, so an empty list reports no focused item.
    return caret >= 0 && static_cast<std::size_t>(caret) < items_.size() ? caret : -1;
}

int THIListBox::accessibleItemAt(POINT at) const {
    const auto found = static_cast<DWORD>(SendMessageW(handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(at.x, at.y)));
    return HIWORD(found) == 0 ? static_cast<int>(LOWORD(found)) : -1;
}

}  // namespace citrelle
