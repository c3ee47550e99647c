#include "core/win/list_box.h"

#include "core/kinds/str_list.h"

namespace citrelle {

THIListBox::THIListBox(Win& parent, const WinSettings& window, const ListBoxSettings& settings)
    : Win(parent, window), settings_(settings) {
    Creation c;
    c.systemClass = L"LISTBOX";
    c.style = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP;
    if (settings_.Sort) c.style |= LBS_SORT;
    if (settings_.MultiSelect) c.style |= LBS_EXTENDEDSEL;
    c.exStyle = WS_EX_CLIENTEDGE;
    create(c);
    if (!handle()) return;
    onDpiChanged();
    fitItemHeight(font());
    if (!settings_.Strings.empty()) setItems(THIStrList::splitLines(settings_.Strings));
}

THIListBox::~THIListBox() {
    destroyWindow();
}

void THIListBox::setItems(const std::vector<std::string>& lines) {
    SendMessageW(handle(), WM_SETREDRAW, FALSE, 0);
    SendMessageW(handle(), LB_RESETCONTENT, 0, 0);
    // Room for every item at once, rather than the list's array growing by a few
    // items at a time through a list of 100 000.
    std::size_t bytes = 0;
    for (const auto& line : lines) bytes += (line.size() + 1) * sizeof(wchar_t);
    SendMessageW(handle(), LB_INITSTORAGE, lines.size(), static_cast<LPARAM>(bytes));
    for (const auto& line : lines) SendMessageW(handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(line).c_str()));
    SendMessageW(handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(handle(), nullptr, TRUE);
}

void THIListBox::work(std::uint16_t port, TData& d) {
    switch (port) {
    case In::settext:
        if (handle()) setItems(THIStrList::splitLines(toText(d)));
        fireNull(changed);
        break;
    case In::clear:
        if (handle()) SendMessageW(handle(), LB_RESETCONTENT, 0, 0);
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
        return caret >= 0 && SendMessageW(handle(), LB_GETSEL, caret, 0) > 0 ? caret : -1;
    }
    return static_cast<int>(SendMessageW(handle(), LB_GETCURSEL, 0, 0));
}

std::string THIListBox::itemText(int index) const {
    const auto length = SendMessageW(handle(), LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto got = SendMessageW(handle(), LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(got == LB_ERR ? 0 : static_cast<std::size_t>(got));
    return narrow(text);
}

std::vector<std::string> THIListBox::items() const {
    std::vector<std::string> out;
    if (!handle()) return out;
    const auto count = static_cast<int>(SendMessageW(handle(), LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) out.push_back(itemText(i));
    return out;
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

void THIListBox::fitItemHeight(HFONT itemFont) {
    HDC dc = GetDC(handle());
    if (!dc) return;
    HGDIOBJ old = SelectObject(dc, itemFont);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(handle(), dc);
    if (tm.tmHeight > 0) SendMessageW(handle(), LB_SETITEMHEIGHT, 0, tm.tmHeight + 2);
}

void THIListBox::onDpiChanged() {
    if (handle()) SendMessageW(handle(), LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(scaled(kScrollWidth)), 0);
}

void THIListBox::draw(const DRAWITEMSTRUCT& item) {
    if (item.itemID == static_cast<UINT>(-1)) {
        if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
        return;
    }
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &item.rcItem, selected ? GetSysColorBrush(COLOR_BTNSHADOW) : backBrush());
    HGDIOBJ old = SelectObject(item.hDC, font());
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, textColor());
    const std::wstring text = wide(itemText(static_cast<int>(item.itemID)));
    RECT r = item.rcItem;
    r.left += scaled(2);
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
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        const LRESULT r = Win::onMessage(msg, w, l);
        fireInt(mouseUp, msg == WM_LBUTTONUP ? 0 : msg == WM_RBUTTONUP ? 1 : 2);
        return r;
    }
    default:
        return Win::onMessage(msg, w, l);
    }
}

}  // namespace citrelle
