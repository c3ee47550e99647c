#include "core/win/list_box.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "core/kinds/str_list.h"
#include "core/win/gdi.h"

namespace citrelle {

namespace {

const wchar_t* listViewClass() {
    static const bool registered = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)registered;
    return WC_LISTVIEWW;
}

// The two texts compare equal with case ignored, as the list compares.
bool sameNoCase(std::wstring_view a, std::wstring_view b) {
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

}  // namespace

THIListBox::THIListBox(Win& parent, const WinSettings& window, const ListBoxSettings& settings)
    : Win(parent, window), settings_(settings) {
    Creation c;
    // One column without a header; its width is how far the list scrolls sideways.
    // The vertical scroll bar comes and goes with the items, as in any list view.
    c.systemClass = listViewClass();
    c.style = LVS_REPORT | LVS_OWNERDATA | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_TABSTOP;
    if (!settings_.MultiSelect) c.style |= LVS_SINGLESEL;
    c.exStyle = WS_EX_CLIENTEDGE;
    create(c);
    if (!handle()) return;
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = scaled(kScrollWidth);
    SendMessageW(handle(), LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    if (!settings_.Strings.empty()) setItems(THIStrList::splitLines(settings_.Strings));
}

THIListBox::~THIListBox() {
    destroyWindow();
}

void THIListBox::setItems(std::vector<std::string> lines) {
    if (settings_.Sort) {
        std::vector<std::pair<std::wstring, std::string>> keyed;
        keyed.reserve(lines.size());
        for (auto& line : lines) keyed.emplace_back(wide(line), std::move(line));
        std::ranges::stable_sort(keyed, [](const auto& a, const auto& b) {
            return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.first.data(),
                                  static_cast<int>(a.first.size()), b.first.data(),
                                  static_cast<int>(b.first.size())) == CSTR_LESS_THAN;
        });
        for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = std::move(keyed[i].second);
    }
    // The refill drops the selection and the scroll position with the old
    // items; paused, the list draws once.
    const DrawingPause pause(handle());
    SendMessageW(handle(), LVM_DELETEALLITEMS, 0, 0);
    items_ = std::move(lines);
    SendMessageW(handle(), LVM_SETITEMCOUNT, items_.size(), 0);
}

void THIListBox::work(std::uint16_t port, TData& d) {
    switch (port) {
    case In::settext:
        if (handle()) setItems(THIStrList::splitLines(toText(d)));
        fireNull(changed);
        break;
    case In::clear:
        if (handle()) setItems({});
        else items_.clear();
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
        const auto focused = static_cast<int>(SendMessageW(handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                                           LVNI_FOCUSED));
        return focused >= 0 && SendMessageW(handle(), LVM_GETITEMSTATE, focused, LVIS_SELECTED) ? focused : -1;
    }
    return static_cast<int>(SendMessageW(handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void THIListBox::select(int index) {
    if (!handle()) return;
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    if (index < 0) {
        state.stateMask = LVIS_SELECTED;
        SendMessageW(handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
        return;
    }
    if (!settings_.MultiSelect) {
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
    } else {
        state.stateMask = LVIS_SELECTED;
        SendMessageW(handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
    }
    SendMessageW(handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
}

std::string THIListBox::itemText(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return {};
    return items_[static_cast<std::size_t>(index)];
}

int THIListBox::findPrefix(int after, wchar_t typed) const {
    const int count = static_cast<int>(items_.size());
    if (count == 0) return -1;
    const int start = after < 0 || after >= count ? -1 : after;
    const std::wstring_view prefix(&typed, 1);
    for (int step = 1; step <= count; ++step) {
        const int i = (start + step) % count;
        const std::wstring item = wide(items_[static_cast<std::size_t>(i)]);
        if (!item.empty() && sameNoCase(std::wstring_view(item).substr(0, 1), prefix)) return i;
    }
    return -1;
}

void THIListBox::typeAhead(wchar_t typed) {
    const int caret = static_cast<int>(SendMessageW(handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    const int found = findPrefix(caret, typed);
    if (found < 0) return;
    select(found);
    fireInt(selection, selectedIndex());
}

void THIListBox::get(std::uint16_t port, TData& out) {
    switch (port) {
    case Get::index: out = TData::of(selectedIndex()); break;
    case Get::selectedText: {
        const int i = selectedIndex();
        out = i < 0 ? TData::null() : TData::of(itemText(i));
        break;
    }
    case Get::handle: out = TData::of(handleValue()); break;
    default: Win::get(port, out); break;
    }
}

void THIListBox::onDpiChanged() {
    if (handle()) SendMessageW(handle(), LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(scaled(kScrollWidth), 0));
}

void THIListBox::drawItem(HDC dc, int index) {
    RECT r{};
    r.left = LVIR_BOUNDS;
    if (!SendMessageW(handle(), LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r))) return;
    const UINT state = static_cast<UINT>(
        SendMessageW(handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_SELECTED | LVIS_FOCUSED));
    FillRect(dc, &r, (state & LVIS_SELECTED) ? GetSysColorBrush(COLOR_BTNSHADOW) : backBrush());
    Selection font(dc, this->font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, textColor());
    const std::wstring text = wide(itemText(index));
    RECT at = r;
    at.left += scaled(2);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &at, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The focus is seen on the item it is on, while the list has it.
    if ((state & LVIS_FOCUSED) && GetFocus() == handle()) {
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        DrawFocusRect(dc, &r);
    }
}

LRESULT THIListBox::customDraw(NMHDR& header) {
    auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(header);
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPREPAINT:
        drawItem(draw.nmcd.hdc, static_cast<int>(draw.nmcd.dwItemSpec));
        return CDRF_SKIPDEFAULT;
    case CDDS_POSTPAINT:
        // A focused list whose focus is on no item shows it around the whole list.
        if (GetFocus() == handle() &&
            SendMessageW(handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED) < 0) {
            RECT client{};
            GetClientRect(handle(), &client);
            SetTextColor(draw.nmcd.hdc, RGB(0, 0, 0));
            SetBkColor(draw.nmcd.hdc, RGB(255, 255, 255));
            DrawFocusRect(draw.nmcd.hdc, &client);
        }
        return CDRF_DODEFAULT;
    default: return CDRF_DODEFAULT;
    }
}

bool THIListBox::onReflected(UINT msg, WPARAM w, LPARAM l, LRESULT& result) {
    if (msg != WM_NOTIFY) return Win::onReflected(msg, w, l, result);
    auto& header = *reinterpret_cast<NMHDR*>(l);
    switch (header.code) {
    case LVN_GETDISPINFOW: {
        // Whoever reads an item (the control drawing it, another process) gets its whole text.
        auto& info = reinterpret_cast<NMLVDISPINFOW&>(header);
        if ((info.item.mask & LVIF_TEXT) && info.item.pszText && info.item.cchTextMax > 0) {
            const std::wstring text = wide(itemText(info.item.iItem));
            const auto n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(info.item.cchTextMax - 1));
            text.copy(info.item.pszText, n);
            info.item.pszText[n] = L'\0';
        }
        result = 0;
        return true;
    }
    case LVN_ODFINDITEMW: {
        // The element's own type-ahead answers the keys; a search by message finds whole texts or prefixes.
        auto& find = reinterpret_cast<NMLVFINDITEMW&>(header);
        result = -1;
        if ((find.lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) && find.lvfi.psz) {
            const std::wstring_view wanted = find.lvfi.psz;
            const int count = static_cast<int>(items_.size());
            for (int step = 0; step < count; ++step) {
                const int i = (std::max(find.iStart, 0) + step) % count;
                const std::wstring item = wide(items_[static_cast<std::size_t>(i)]);
                const bool partial = (find.lvfi.flags & LVFI_PARTIAL) != 0;
                if (partial ? item.size() >= wanted.size() && sameNoCase(std::wstring_view(item).substr(0, wanted.size()), wanted)
                            : sameNoCase(item, wanted)) {
                    result = i;
                    break;
                }
            }
        }
        return true;
    }
    case LVN_DELETEALLITEMS:
        // No notice for each item: a refill of 100 000 would send as many.
        result = TRUE;
        return true;
    case NM_CUSTOMDRAW:
        result = customDraw(header);
        return true;
    case NM_CLICK:
        fireInt(mouseUp, 0);
        result = 0;
        return true;
    default:
        return Win::onReflected(msg, w, l, result);
    }
}

LRESULT THIListBox::userInput(UINT msg, WPARAM w, LPARAM l) {
    const int before = selectedIndex();
    const LRESULT r = Win::onMessage(msg, w, l);
    if (handle() && selectedIndex() != before) fireInt(selection, selectedIndex());
    return r;
}

POINT THIListBox::menuPoint() const {
    POINT at{0, 0};
    RECT item{};
    item.left = LVIR_BOUNDS;
    RECT client{};
    GetClientRect(handle(), &client);
    const int selected = selectedIndex();
    if (selected >= 0 &&
        SendMessageW(handle(), LVM_GETITEMRECT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&item)) &&
        item.bottom > client.top && item.bottom <= client.bottom) {
        at = {item.left, item.bottom};
    }
    ClientToScreen(handle(), &at);
    return at;
}

LRESULT THIListBox::onMessage(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_KEYDOWN:
        if (w == VK_DELETE) {
            fireNull(deleteKey);
            return 0;
        }
        return userInput(msg, w, l);
    case WM_CHAR:
        if (w >= L' ') {
            typeAhead(static_cast<wchar_t>(w));
            return 0;
        }
        return Win::onMessage(msg, w, l);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return userInput(msg, w, l);
    // A right click opens the menu without changing the selection.
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        SetFocus(handle());
        return 0;
    case WM_RBUTTONUP:
        fireInt(mouseUp, 1);
        return 0;
    case WM_MBUTTONUP: {
        const LRESULT r = Win::onMessage(msg, w, l);
        fireInt(mouseUp, 2);
        return r;
    }
    case WM_CONTEXTMENU:
        // From the keyboard the message carries no point (-1, -1).
        if (static_cast<DWORD>(l) == 0xFFFFFFFFu) {
            const POINT at = menuPoint();
            fireInt(menuKey, static_cast<std::int32_t>(MAKELONG(static_cast<short>(at.x), static_cast<short>(at.y))));
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // The focus frame comes and goes with the focus.
        const LRESULT r = Win::onMessage(msg, w, l);
        InvalidateRect(handle(), nullptr, FALSE);
        return r;
    }
    default:
        return Win::onMessage(msg, w, l);
    }
}

long THIListBox::accessibleItemStates(int index) const {
    long states = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
    const auto state = static_cast<UINT>(
        SendMessageW(handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_SELECTED | LVIS_FOCUSED));
    if (state & LVIS_SELECTED) states |= STATE_SYSTEM_SELECTED;
    if ((state & LVIS_FOCUSED) && GetFocus() == handle()) states |= STATE_SYSTEM_FOCUSED;
    RECT r{}, client{};
    GetClientRect(handle(), &client);
    if (!accessibleItemRect(index, r) || r.bottom <= client.top || r.top >= client.bottom) states |= STATE_SYSTEM_OFFSCREEN;
    return states;
}

bool THIListBox::accessibleItemRect(int index, RECT& r) const {
    r = {};
    r.left = LVIR_BOUNDS;
    return index >= 0 && static_cast<std::size_t>(index) < items_.size() &&
           SendMessageW(handle(), LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) != 0;
}

int THIListBox::accessibleFocusedItem() const {
    if (GetFocus() != handle()) return -1;
    return static_cast<int>(SendMessageW(handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

int THIListBox::accessibleItemAt(POINT at) const {
    LVHITTESTINFO hit{};
    hit.pt = at;
    const auto index = static_cast<int>(SendMessageW(handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    return (hit.flags & LVHT_ONITEM) ? index : -1;
}

}  // namespace citrelle
