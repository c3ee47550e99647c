// A hidden text buffer: takes a whole text or loads a file as plain text, and
// gives its text back with every line break as CR LF. Its window never shows,
// and is made only when its handle is first read.
// The text is kept with its line breaks made CR LF when it comes, and shared
// with every reader: a loader reads a page of megabytes four times over.
#pragma once

#include <string>

#include "core/shared_text.h"

#include "core/win/win.h"

namespace citrelle {

struct RichEditSettings {
    std::string FileName;  // for `load` when the data input `file` is not joined
};

class THIRichEdit : public Win {
public:
    struct In {
        enum : std::uint16_t { settext = 3, load = 4 };
    };
    struct Get {
        enum : std::uint16_t { text = 0, handle = 1 };
    };

    THIRichEdit(Win& parent, const WinSettings& window, const RichEditSettings& settings = {});
    ~THIRichEdit() override;

    Output changed;  // NULL, after `settext`
    DataInput file;

    void work(std::uint16_t port, TData& d) override;
    void get(std::uint16_t port, TData& out) override;

private:
    RichEditSettings settings_;
    SharedText text_;
};

}  // namespace citrelle
