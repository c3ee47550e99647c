// A modal message box owned by the main window; after it is closed, `answered`
// fires with the answer, then the output of that answer.
#pragma once

#include <string>

#include "core/win/win.h"

namespace citrelle {

// Type: 0 OK, 1 OK/Cancel, 2 Yes/No, 3 Yes/No/Cancel, 4 Retry/Cancel,
// 5 Abort/Retry/Ignore, other OK. Icon: 0 none, 1 error, 2 question,
// 3 warning, 4 information, other none.
unsigned messageBoxFlags(int type, int icon);

class THIMessage : public Element {
public:
    struct In {
        enum : std::uint16_t { show = 0 };
    };

    // `owner`: any window element of the main window; the box belongs to its top-level window.
    explicit THIMessage(Win& owner) : owner_(owner) {}

    std::string Message;
    std::string Caption;
    int Type = 0;
    int Icon = 0;

    DataInput message;
    DataInput caption;

    Output answered;  // the answer: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No
    Output ok, cancel, abort, retry, ignore, yes, no;

    void work(std::uint16_t port, TData& d) override;

private:
    Win& owner_;
};

}  // namespace citrelle
