/*
 * Builds a popup menu from lines of text, shows it on request and reports the chosen line by its
 * index. The items take consecutive command ids from a block allocated by the owner window, and
 * the hook on that window turns a WM_COMMAND back into the index.
 */
#include "core/win/popup_menu.h"

#include <vector>

namespace citrelle {

namespace {

// CR LF, a lone CR and a lone LF each end one line. "a\r\n\r\nb" gives "a", "" and "b", while a
// break at the very end adds no empty line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lines;
}

}  // namespace

THIPopupMenu::THIPopupMenu(Win& owner, const PopupMenuSettings& settings)
    : owner_(owner), menu_(CreatePopupMenu()) {
    std::vector<std::string> items = splitLines(settings.Items);
    count_ = static_cast<int>(items.size());
    firstId_ = owner_.allocateCommandIds(static_cast<unsigned>(count_));
    for (int i = 0; i < count_; ++i) {
        if (items[i] == "-") {
            // A separator uses up an id too, so indexes count it: in "Open", "-", "Exit", the last
            // is 2.
            AppendMenuW(menu_.get(), MF_SEPARATOR, commandId(i), nullptr);
        } else {
            AppendMenuW(menu_.get(), MF_STRING, commandId(i), wide(items[i]).c_str());
        }
    }
    owner_.addHook(*this);
}

THIPopupMenu::~THIPopupMenu() {
    owner_.removeHook(*this);
}

void THIPopupMenu::work(std::uint16_t port, TData& d) {
    HWND hwnd = owner_.handle();
    if ((port != In::popup && port != In::popupAt) || !hwnd || !menu_) return;
    // Without the foreground the menu would not close when the user clicks elsewhere.
    SetForegroundWindow(owner_.topLevel().handle());
    POINT at{};
    if (port == In::popupAt) {
        const auto packed = static_cast<DWORD>(toInteger(d));
        // The casts to short keep the sign, as screens left of or above the primary one have
        // negative coordinates: 0x0064FFF6 means x -10, y 100.
        at = {static_cast<short>(LOWORD(packed)), static_cast<short>(HIWORD(packed))};
    } else {
        GetCursorPos(&at);
    }
    TrackPopupMenu(menu_.get(), TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd, nullptr);
    // Lets the menu of a tray icon close properly on the next click.
    PostMessageW(hwnd, WM_NULL, 0, 0);
    // The menu's WM_COMMAND is posted, not sent, so `closed` fires before `chosen`.
    fireNull(closed);
}

bool THIPopupMenu::hookMessage(UINT msg, WPARAM w, LPARAM l, LRESULT& result) {
    // A menu choice has zero in both places; a control's notification carries its handle in `l`,
    // and an accelerator has 1 in the high word.
    if (msg != WM_COMMAND || l != 0 || HIWORD(w) != 0) return false;
    unsigned id = LOWORD(w);
    if (id < firstId_ || id >= firstId_ + static_cast<unsigned>(count_)) return false;
    result = 0;
    fireInt(chosen, static_cast<std::int32_t>(id - firstId_));
    return true;
}

}  // namespace citrelle
