// Source switching: the source memory (a Source: abyss, random, approved) sends
// next and previous to the source read; the source tabs of the main toolbar
// change it and send their titles to the header panel.
#include <string>

#include "core/kinds/get_data.h"
#include "core/kinds/memory.h"
#include "core/win/main_form.h"
#include "core/win/win_tools.h"
#include "favourites/favourites_store_ports.h"
#include "history/history_view.h"
#include "panels/header_panel.h"
#include "panels/navigation_bar.h"
#include "quotes/page_loader_ports.h"
#include "quotes/quote_source.h"
#include "shell/root_units.h"
#include "toolbar/main_toolbar_ports.h"

namespace citrelle {

namespace {

using Loader = PageLoaderPorts;
using Toolbar = MainToolbarPorts;

}  // namespace

THIMemory& makeSourceSwitching(Wiring& wire, const RootWindows& windows, const RandomSource& random) {
    MultiElement& bar = windows.navigationBar;
    auto& titles = wire.fanOut({{windows.headerPanel, HeaderPanel::In::title}});

    auto& source = wire.make<THIMemory>();
    source.Initial = TData::of(std::to_string(Source::random));
    const Port storeSource{source, THIMemory::In::store};
    const Port sourceValue{source, THIMemory::Get::value};

    // The steps of the page sources.
    auto& abyssStep = wire.fanOut({
        {windows.abyssLoader, Loader::In::next},
        wire.sendInt(1, {bar, NavigationBar::In::previousEnabled}),
        wire.sendInt(1, {bar, NavigationBar::In::shown}),
    });
    auto& approvedStep = wire.fanOut({
        wire.sendInt(1, {bar, NavigationBar::In::previousEnabled}),
        {windows.approvedLoader, Loader::In::next},
        wire.sendInt(1, {bar, NavigationBar::In::shown}),
    });

    // Next and previous go where the source memory says.
    auto& next = dispatchBySource(wire, {.abyss = abyssStep, .random = random.fetch, .approved = approvedStep});
    // The keys stand for the buttons.
    const Port nextStep = wire.sendValueOf(sourceValue, next);
    link(bar.outputs[NavigationBar::Out::next], nextStep);
    link(windows.form.next, nextStep);
    auto& repaint = wire.make<THIWinTools>();
    link(repaint.handle, bar, NavigationBar::Get::previousButton);
    auto& previousStep = wire.fanOut({
        wire.sendValueOf(sourceValue, dispatchBySource(wire, {
            .abyss = {windows.abyssLoader, Loader::In::previous},
            .approved = {windows.approvedLoader, Loader::In::previous},
        })),
        {repaint, THIWinTools::In::repaint},
    });
    link(bar.outputs[NavigationBar::Out::previous], previousStep);
    link(windows.form.previous, previousStep);

    // The source tabs. The toolbar's source getter answers nothing, so the
    // abyss and random tabs clear the memory, which then reads as 0.
    MultiElement& toolbar = windows.mainToolbar;
    auto& toolbarSource = wire.make<THIGetData>();
    link(toolbarSource.source, toolbar, Toolbar::Get::source);

    link(toolbar.outputs[Toolbar::Out::abyssTab], wire.fanOut({
        random.stop,
        wire.sendValueOf(toolbarSource, storeSource),
        wire.sendText("Цитаты Бездны", titles),
        abyssStep,
    }));
    link(toolbar.outputs[Toolbar::Out::randomTab], wire.fanOut({
        wire.sendValueOf(toolbarSource, storeSource),
        wire.sendText("Лучшие цитаты портала", titles),
        wire.sendInt(Source::random, wire.fanOut({next, storeSource})),
    }));
    link(toolbar.outputs[Toolbar::Out::approvedTab], wire.fanOut({
        approvedStep,
        storeSource,
        wire.sendText("Апрувированные цитаты", titles),
    }));
    // The favourites leave the source memory as it was.
    link(toolbar.outputs[Toolbar::Out::favouritesTab], wire.fanOut({
        {windows.history, HistoryViewPorts::In::hide},
        {windows.favourites, FavouritesStorePorts::In::toggle},
        wire.sendText("Избранное", titles),
        wire.sendInt(0, {bar, NavigationBar::In::shown}),
    }));
    return source;
}

}  // namespace citrelle
