// The header panel: reads the stored font size of the quote text for the root.
// (Its strip with the source title and the about button is still to come.)
#pragma once

#include "core/container.h"

namespace citrelle {

// `readFontSize`: read "font_size" of section "program" from settings.ini
// beside the program; `fontSizeRead` fires with it. `fontSize`: the size read
// (NULL before the first read); `settingsPath`: the settings file path (NULL
// likewise). `title` does nothing yet; inputs 0 and 2 and output 0 never will.
class TClassChildPanelEx_DBA3C8 : public Container {
public:
    struct In {
        enum : std::uint16_t { readFontSize = 1, title = 3, count = 4 };
    };
    struct Out {
        enum : std::uint16_t { fontSizeRead = 1, count = 2 };
    };
    struct Get {
        enum : std::uint16_t { fontSize = 0, settingsPath = 1, count = 2 };
    };

    TClassChildPanelEx_DBA3C8();
};

}  // namespace citrelle
