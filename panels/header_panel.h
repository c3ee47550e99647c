// The header panel: the orange strip under the toolbar with the title of the
// quote source, the credit label and the "?" button that shows the about box.
// It also reads the stored font size of the quote text for the root.
#pragma once

#include <string>

#include "core/container.h"
#include "core/win/win.h"

namespace citrelle {

class THILabel;
class THIPanel;
class ThiButtonEx;

// What the about text names: the quote site's host and the folder where the
// program keeps its files (settings and favourites).
struct AboutFacts {
    std::string siteHost;
    std::string filesFolder;
};

// The about text: the resource "Str1" with the facts filled in.
std::string aboutText(const AboutFacts& facts);

// `readFontSize`: read "font_size" of section "program" from settings.ini
// beside the program; `fontSizeRead` fires with it. `title`: the title label
// shows the incoming value as text. `fontSize`: the size read (NULL before the
// first read); `settingsPath`: the settings file path (NULL likewise).
// `notice`: the notice label, left of the credit, shows the incoming text (an
// empty text clears it); it says when the quotes come from the offline cache.
// `about`: shows the about box, as the "?" button does (F1).
// Inputs 0 and 2 and output 0 do nothing.
class TClassChildPanelEx_DBA3C8 : public Container {
public:
    struct In {
        enum : std::uint16_t { readFontSize = 1, title = 3, notice = 4, about = 5, count = 6 };
    };
    struct Out {
        enum : std::uint16_t { fontSizeRead = 1, count = 2 };
    };
    struct Get {
        enum : std::uint16_t { fontSize = 0, settingsPath = 1, count = 2 };
    };

    // `parent`: the main window.
    TClassChildPanelEx_DBA3C8(Win& parent, const AboutFacts& about);

    THIPanel& panel() { return *panel_; }
    ThiButtonEx& aboutButton() { return *about_; }
    THILabel& title() { return *title_; }
    THILabel& credit() { return *credit_; }
    // Made on the first notice, or on the first call here; it docks last
    // either way, left of the credit.
    THILabel& notice();
    THILabel* noticeIfMade() { return notice_; }

private:
    THIPanel* panel_;
    ThiButtonEx* about_;
    THILabel* title_;
    THILabel* credit_;
    THILabel* notice_ = nullptr;
};

using HeaderPanel = TClassChildPanelEx_DBA3C8;

}  // namespace citrelle
