// The units that build the root container, one role each, and the pieces
// they hand each other. The root's constructor calls them in this order.
#pragma once

#include <memory>

#include "core/win/transfer_line.h"
#include "core/wiring.h"
#include "shell/program_settings.h"

namespace citrelle {

class MultiElement;
class THIMainForm;
class THIMemo;
class THIMemory;
class THINET;
class THIHTTP_Get;
class THIini;
class THIPopupMenu;
class THIRandomQuoteCache;
class THIRichEdit;
class THIStrList;
class THITrayIcon;
class ThiProgressBarEx;

// random_source.cpp: the random-quote transfer, on the program's transfer line.
// It is made first and asks for the first quote at once, while the engine is
// still off: making the windows takes longer than the site takes to answer.
// Its reports wait for the message loop, which runs after the start sequence,
// and the start sequence's fetch finds the transfer busy and leaves it be.
THIHTTP_Get& startRandomTransfer(Wiring& wire, std::shared_ptr<TransferLine> line, const ProgramSettings& settings);

// main_window.cpp: the windows and the nested containers' hosts. They are made
// in this order, which is their stacking order: a window is placed in front
// of the siblings made before it. The notice's and the favourites' panels are
// made on first need (their headers say where they are placed then).
struct RootWindows {
    THIMainForm& form;
    MultiElement& notice;
    MultiElement& favourites;
    MultiElement& history;
    THIMemo& quoteView;
    ThiProgressBarEx& progressBar;
    MultiElement& navigationBar;
    MultiElement& headerPanel;
    MultiElement& mainToolbar;
    MultiElement& abyssLoader;
    MultiElement& approvedLoader;
    THIRichEdit& abyssBuffer;
    THIRichEdit& approvedBuffer;
    MultiElement& updateCheck;
    // Where every transfer and the connectivity check run, in turn.
    std::shared_ptr<TransferLine> transfers;
};
RootWindows makeWindows(Wiring& wire, const ProgramSettings& settings, std::shared_ptr<TransferLine> transfers);

// main_window.cpp: every text shown goes through `quoteText` to the quote
// view, which `shownText` then holds; every quote number goes through
// `number` to the navigation bar.
struct QuoteViewHubs {
    THIHub& quoteText;
    THIHub& number;
    THIMemory& shownText;
};
QuoteViewHubs makeQuoteViewHubs(Wiring& wire, const RootWindows& windows);

// main_window.cpp: the quote font, made from the size the header panel reads,
// or picked by the user, applied to the quote view and the favourites.
void joinQuoteFont(Wiring& wire, const RootWindows& windows);

// quote_copy.cpp: copying the quote on display to the clipboard, with its
// number and page address, or the selected favourite while the favourites
// are shown. `copy` is fired by Ctrl+C and the tray menu;
// `quoteShown` is to be fired after every quote that reaches the view (not a
// message), which is what `copy` takes then.
struct QuoteCopy {
    THIHub& copy;
    THIHub& quoteShown;
};
QuoteCopy makeQuoteCopy(Wiring& wire, const RootWindows& windows, const ProgramSettings& settings);

// main_window.cpp: the tray icon and its menu; `show` shows the window and adds
// the icon once the window is idle; the menu's "Копировать" fires `copyQuote`,
// its "История" shows the window with the history view.
struct Tray {
    struct Item {
        enum : std::int32_t { restore = 0, hide = 1, copy = 2, history = 3, exit = 4 };
    };
    THITrayIcon& icon;
    THIPopupMenu& menu;
    Port show;
};
Tray makeTray(Wiring& wire, const RootWindows& windows, const Port& copyQuote);

// offline_cache.cpp: reading offline. The random quotes kept in the per-user
// cache (the random source feeds and asks it), and the notice telling that
// the quotes on display come from the cache and from when: `notice` takes,
// with every quote shown, the notice or an empty text for a live quote, and
// shows it in the header panel, beside the source's title. The page loaders' notices join it here.
struct OfflineCache {
    THIRandomQuoteCache& randomQuotes;
    THIHub& notice;
};
OfflineCache makeOfflineCache(Wiring& wire, const RootWindows& windows, const QuoteCopy& copy,
                              const ProgramSettings& settings);

// traffic.cpp: the traffic count. `report` takes a number of bytes on the
// input of its source; `storedTotal` reads the total of earlier sessions from
// the settings file named by its `file` input (start step S3) and writes
// the new total after every report.
struct Traffic {
    struct In {
        enum : std::uint16_t { randomAnswer = 0, abyssPage = 1, approvedPage = 2 };
    };
    THIHub& report;
    THIini& storedTotal;
};
Traffic makeTraffic(Wiring& wire, const RootWindows& windows);

// random_source.cpp: the random fetch, the handling of its answer, what the
// view says when no quote comes, the connectivity check, and the last random
// number restored after the favourites. `stop` cuts a loading quote short at
// the user's wish, which the view then does not report as a failure.
// Each answer's size goes to the traffic count.
struct RandomSource {
    THIHTTP_Get& transfer;
    THIHub& fetch;
    THIHub& stop;
    THIStrList& responses;
    THIMemory& lastNumber;
    THIMemory& answerSize;  // the body bytes the transfer has read so far
    THINET& connectivity;
};
// A failure to reach the site serves a quote of `offline`'s cache instead,
// when there is one; each live quote goes into it.
RandomSource makeRandomSource(Wiring& wire, const RootWindows& windows, THIHTTP_Get& transfer,
                              const QuoteViewHubs& hubs, const Traffic& traffic, const OfflineCache& offline,
                              const ProgramSettings& settings);

// source_switching.cpp: the source memory, the next and previous dispatchers,
// the source tabs and the titles they send to the header panel. Returns the
// source memory.
THIMemory& makeSourceSwitching(Wiring& wire, const RootWindows& windows, const RandomSource& random);

// page_loaders.cpp: the page loaders' texts through their entity chains, their
// pages through the hidden buffers, their progress to the bar; they read the
// source memory `source` to tell whether their source is on display.
void joinPageLoaders(Wiring& wire, const RootWindows& windows, const QuoteViewHubs& hubs, THIMemory& source);

// favourites_joins.cpp: the add button's entry line (the number shown, '>',
// the quote view's text in hex) to the favourites, whose stored entry shows
// the quote-added notice; the other source tabs hide the favourites.
void joinFavourites(Wiring& wire, const RootWindows& windows);
// export_chains.cpp: the HTML document builder and the two exports that fill
// it: "Сохранить цитату" of the favourites menu (the favourites' text under
// the navigation bar's number) and the favourites' save-all button (every
// entry of the store in order). Returns the builder's host.
MultiElement& makeHtmlExports(Wiring& wire, const RootWindows& windows, const ProgramSettings& settings);

// main_window.cpp: opens the history view in the place of the favourites (Ctrl+H, the tray menu).
Port openHistory(Wiring& wire, const RootWindows& windows);

// keyboard.cpp: the main window's shortcut keys joined to what they stand
// for (next, previous and add go where their buttons go, in
// source_switching.cpp and favourites_joins.cpp): the source tabs, the
// favourites search, the tray and the about box.
void joinKeyboard(Wiring& wire, const RootWindows& windows, const Tray& tray);

// startup.cpp: the settings path and the start sequence S1 to S9.
void makeStartUp(Wiring& wire, const RootWindows& windows, const Tray& tray, const Traffic& traffic,
                 const RandomSource& random);

}  // namespace citrelle
