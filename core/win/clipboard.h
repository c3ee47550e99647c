// Puts a text on the clipboard as Unicode text (CF_UNICODETEXT).
#pragma once

#include "core/win/win.h"

namespace citrelle {

// Input `copy`: the incoming text (Windows-1251) replaces what the clipboard
// holds. The clipboard belongs to `owner`'s window while it holds the text.
// A clipboard another program keeps open is tried a few times more; one
// that stays busy is given up and logged.
class THIClipboard : public Element {
public:
    struct In {
        enum : std::uint16_t { copy = 0 };
    };

    explicit THIClipboard(Win& owner) : owner_(owner) {}

    void work(std::uint16_t port, TData& d) override;

private:
    Win& owner_;
};

// Replaces the clipboard's content by `text` as CF_UNICODETEXT; false when the
// clipboard could not be had (logged).
bool copyToClipboard(HWND owner, const std::string& text);

}  // namespace citrelle
