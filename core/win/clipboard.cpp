/*
 * Converts a text to UTF-16 in a movable global block and hands that block to the clipboard. The
 * block is filled before the clipboard is opened, which keeps the time other programs are shut out
 * short.
 */
#include "core/win/clipboard.h"

#include <cstring>
#include <memory>

#include "core/codepage.h"
#include "core/win/fault_log.h"

namespace citrelle {

namespace {

constexpr int kOpenTries = 5;
// The pause falls only between tries: five tries wait at most 4 * 20 = 80 ms, during which the
// calling thread sleeps.
constexpr DWORD kTryAgainMs = 20;

// Open on this thread while it lives.
class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner) {
        for (int i = 0; i < kOpenTries && !open_; ++i) {
            if (i > 0) Sleep(kTryAgainMs);
            open_ = OpenClipboard(owner) != FALSE;
        }
    }
    ~OpenClipboardScope() {
        if (open_) CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;

    bool open() const { return open_; }

private:
    bool open_ = false;
};

struct GlobalFreeIfOwned {
    void operator()(HGLOBAL memory) const { GlobalFree(memory); }
};

}  // namespace

bool copyToClipboard(HWND owner, const std::string& text) {
    const std::u16string unicode = cp1251ToUtf16(text);
    // Room for the closing null: two characters take (2 + 1) * 2 = 6 bytes. An empty text still
    // gives a valid block.
    const std::size_t bytes = (unicode.size() + 1) * sizeof(char16_t);
    std::unique_ptr<void, GlobalFreeIfOwned> memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory) {
        logLastError("copying to the clipboard", "GlobalAlloc");
        return false;
    }
    void* target = GlobalLock(memory.get());
    if (!target) {
        logLastError("copying to the clipboard", "GlobalLock");
        return false;
    }
    std::memcpy(target, unicode.c_str(), bytes);
    GlobalUnlock(memory.get());

    const OpenClipboardScope clipboard(owner);
    if (!clipboard.open()) {
        logLastError("copying to the clipboard", "OpenClipboard");
        return false;
    }
    // Also makes `owner` the clipboard's owner, so it has to come before SetClipboardData.
    EmptyClipboard();
    // The block changes hands only on success; after a failure `memory` still frees it.
    if (!SetClipboardData(CF_UNICODETEXT, memory.get())) {
        logLastError("copying to the clipboard", "SetClipboardData");
        return false;
    }
    memory.release();  // the clipboard owns it now
    return true;
}

void THIClipboard::work(std::uint16_t port, TData& d) {
    if (port != In::copy) return Element::work(port, d);
    copyToClipboard(owner_.handle(), toText(d));
}

}  // namespace citrelle
