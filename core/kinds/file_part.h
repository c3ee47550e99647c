// Splits a file name into its folder, its name and its extension.
#pragma once

#include <string>

#include "core/element.h"

namespace citrelle {

class THIFilePart : public Element {
public:
    // The extension without its leading dot.
    bool DropDot = false;

    DataInput file;  // unjoined: the front value of the incoming item
    Output path;       // up to and including the last '\' or ':'; empty without one
    Output name;       // behind that
    Output extension;  // from the last '.' of the whole file name on; empty without one

    // Input 0, split: fires `path`, `name` and `extension`, in this order; an
    // empty file name fires nothing. The last '.' counts wherever it is, also
    // in a folder's name ("C:\q.v\quote" has the extension "v\quote"): that is
    // what the save dialog's users have always got.
    void work(std::uint16_t port, TData& d) override;
};

}  // namespace citrelle
