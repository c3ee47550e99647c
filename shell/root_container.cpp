/*
 * Builds the root by calling one maker after another on the same `wire`. Later makers take the
 * bundles of references that earlier ones returned, so a call can move up only as far as its
 * arguments allow. The random transfer is started before the windows and handed on to
 * makeRandomSource. The members then keep plain pointers to chosen parts for the header's getters,
 * and run() passes control to the main form.
 */
#include "shell/root_container.h"

#include "core/win/main_form.h"
#include "core/wiring.h"
#include "shell/root_units.h"

namespace citrelle {

TClassMainForm_D67FF0::TClassMainForm_D67FF0(const ProgramSettings& settings) : Container(0, 0) {
    Wiring wire(*this);
    std::shared_ptr<TransferLine> transfers = TransferLine::make();
    // First: the first quote is on its way while the windows are made.
    THIHTTP_Get& randomTransfer = startRandomTransfer(wire, transfers, settings);
    // startRandomTransfer was given a copy of the pointer; this one is moved, so `transfers` is
    // empty from here on.
    const RootWindows windows = makeWindows(wire, settings, std::move(transfers));
    const QuoteViewHubs hubs = makeQuoteViewHubs(wire, windows);
    joinQuoteFont(wire, windows);
    const QuoteCopy copy = makeQuoteCopy(wire, windows, settings);
    const Tray tray = makeTray(wire, windows, copy.copy);
    const Traffic traffic = makeTraffic(wire, windows);
    const OfflineCache offline = makeOfflineCache(wire, windows, copy, settings);
    const RandomSource random = makeRandomSource(wire, windows, randomTransfer, hubs, traffic, offline, settings);
    sourceMemory_ = &makeSourceSwitching(wire, windows, random);
    joinPageLoaders(wire, windows, hubs, *sourceMemory_);
    joinFavourites(wire, windows);
    htmlExport_ = &makeHtmlExports(wire, windows, settings);
    joinKeyboard(wire, windows, tray);
    makeStartUp(wire, windows, tray, traffic, random);

    // The bundles hold references, so these are addresses of the parts themselves, not of locals
    // that end with the constructor.
    mainForm_ = &windows.form;
    quoteView_ = &windows.quoteView;
    progressBar_ = &windows.progressBar;
    abyssBuffer_ = &windows.abyssBuffer;
    approvedBuffer_ = &windows.approvedBuffer;
    navigationBar_ = &windows.navigationBar;
    headerPanel_ = &windows.headerPanel;
    mainToolbar_ = &windows.mainToolbar;
    favourites_ = &windows.favourites;
    history_ = &windows.history;
    notice_ = &windows.notice;
    abyssLoader_ = &windows.abyssLoader;
    approvedLoader_ = &windows.approvedLoader;
    tray_ = &tray.icon;
    trayMenu_ = &tray.menu;
    randomTransfer_ = &random.transfer;
    connectivity_ = &random.connectivity;
    responseList_ = &random.responses;
    lastRandomNumber_ = &random.lastNumber;
    randomAnswerSize_ = &random.answerSize;
}

int TClassMainForm_D67FF0::run() {
    return mainForm_->run();
}

}  // namespace citrelle
