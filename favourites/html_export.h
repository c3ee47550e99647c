// The HTML document builder: the favourites, or one of them, as a page that
// opens in the browser. The root says which quotes the page holds and in
// which order; the builder knows the page's pieces, asks where to save it,
// writes it and opens it.
//
// Inputs: `header` starts a new page with the header; `quote` adds the block
// of the quote whose text (lines, each followed by CR LF) the item carries,
// under the number read from data input `number`; `footer` adds the footer;
// `save` asks for the file (proposing the number as its name), writes the
// page in Windows-1251 and opens it with the shell. A name without an
// extension gets ".htm". When the file cannot be written the user is told,
// naming the file, and nothing is opened.
#pragma once

#include <string>

#include "core/container.h"

namespace citrelle {

class Win;

class TClassMultiElementEx_DEBF5C : public Container {
public:
    struct In {
        enum : std::uint16_t { header = 0, quote = 1, footer = 2, save = 3, count = 4 };
    };
    struct Out {
        enum : std::uint16_t { count = 0 };
    };
    struct Read {
        enum : std::uint16_t { number = 0, count = 1 };
    };

    // `owner`: the main window, which the dialog and the message belong to;
    // `homeUrl`: the program's home page, linked from the header and the footer.
    TClassMultiElementEx_DEBF5C(Win& owner, const std::string& homeUrl);
};

using HtmlExport = TClassMultiElementEx_DEBF5C;

}  // namespace citrelle
