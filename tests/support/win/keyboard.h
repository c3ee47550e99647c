// Keys and the clipboard as the tests see them: modifier keys held in this
// thread's keyboard state, and the clipboard's Unicode text read back.
#pragma once

#include <string>

namespace citrelle::test {

// Holds Ctrl (when `ctrl`) and Shift (when `shift`) down in this thread's
// keyboard state while it lives.
class HeldKeys {
public:
    explicit HeldKeys(bool ctrl = true, bool shift = false);
    ~HeldKeys();
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    unsigned char saved_[256] = {};
};

// The clipboard's Unicode text as Windows-1251; "<no text>" or
// "<clipboard busy>" when it cannot be read.
std::string clipboardText();

}  // namespace citrelle::test
