// The reading history: the recording of every quote shown, and the history
// view, which opens in the place of the favourites panel, with its look: a
// search field over a list of the quotes' numbers, newest first, on the left;
// the selected quote's number and when it was read (a link to its page) over
// its text on the right. The list's menu adds the selected quote to the
// favourites, copies it or opens its page.
//
// The history file is read when the view opens and let go when it closes:
// while the view is closed the program keeps no text of the history.
#pragma once

#include <cstdint>
#include <string>

#include "core/container.h"
#include "core/win/win.h"

namespace citrelle {

class THIEdit;
class THILabel;
class THIListBox;
class THIMemo;
class THIPanel;
class THIPopupMenu;

struct HistoryViewPorts {
    // `show` opens the view (Ctrl+H, the tray menu); `back` closes it (Esc);
    // `hide` closes it without `left` (another source chosen); `font` every
    // font applied to the quote view; `copy` the selected entry to the
    // clipboard (Ctrl+C while shown). Recording: `text`, the text of a quote
    // now shown; `number`, that quote's number; `record` (its source, a
    // Source) writes it to the history.
    struct In {
        enum : std::uint16_t { show = 0, back, hide, font, copy, text, number, record, count };
    };
    // `left`: Esc closed the view; `addFavourite`: the entry line of the
    // selected quote for the favourites' add; `copyQuote`: the selected quote
    // is to be copied, which `copiedNumber` and `copiedText` then give.
    struct Out {
        enum : std::uint16_t { left = 0, addFavourite, copyQuote, count };
    };
    // `shown`: 1 while the view is open, else 0.
    struct Get {
        enum : std::uint16_t { shown = 0, copiedNumber, copiedText, count };
    };
};

class HistoryView : public Container, public HistoryViewPorts {
public:
    static constexpr const char* kFileName = "history.bin";

    // `parent`: the main window; `file`: the history file's full path;
    // `size`: the most quotes kept (0: no history, and the file goes);
    // `siteUrl`: the quote site, for a quote's page.
    HistoryView(Win& parent, std::string file, std::size_t size, std::string siteUrl);

    THIPanel& panel();
    THIPanel* panelIfMade() { return panel_; }
    THIListBox& list() { panel(); return *list_; }
    THIEdit& search() { panel(); return *search_; }
    THIMemo& memo() { panel(); return *memo_; }
    THILabel& caption() { panel(); return *caption_; }
    // "В избранное", "Копировать", "Открыть страницу цитаты".
    THIPopupMenu& menu() { panel(); return *menu_; }

private:
    class Store;
    void makePanel();

    Win& parent_;
    Store* store_ = nullptr;
    Element* lastFont_ = nullptr;
    THIPanel* panel_ = nullptr;
    THIEdit* search_ = nullptr;
    THIListBox* list_ = nullptr;
    THIMemo* memo_ = nullptr;
    THILabel* caption_ = nullptr;
    THIPopupMenu* menu_ = nullptr;
};

}  // namespace citrelle
