// The Save As dialog, owned by the main window.
#pragma once

#include <string>

#include "core/win/win.h"

namespace citrelle {

class THISDialog : public Element {
public:
    struct In {
        enum : std::uint16_t { execute = 0 };
    };

    // `owner`: any window element of the main window; the dialog belongs to its top-level window.
    explicit THISDialog(Win& owner) : owner_(owner) {}

    std::string Title;
    std::string Filter;      // "Description|pattern|..." pairs
    std::string InitialDir;  // "." is the folder of the last file chosen: the current folder is not restored
    std::string FileName;    // the proposed name when `file` is unjoined

    DataInput file;
    Output chosen;     // the full path chosen, after OK
    Output cancelled;  // NULL, after Cancel

    // execute: shows the dialog with the proposed name (`file`, else
    // `FileName`, else the incoming item). It asks before overwriting a file
    // and takes only an existing folder.
    void work(std::uint16_t port, TData& d) override;

private:
    Win& owner_;
};

}  // namespace citrelle
