// The root's windows in their stacking order, the quote view's hubs and font,
// the tray icon and its menu.
#include "core/kinds/memory.h"
#include "core/win/data_folder.h"
#include "core/win/file_io.h"
#include "core/win/font.h"
#include "core/win/main_form.h"
#include "core/win/memo.h"
#include "core/win/popup_menu.h"
#include "core/win/progress_bar.h"
#include "core/win/rich_edit.h"
#include "core/win/top_level.h"
#include "core/win/tray_icon.h"
#include "favourites/favourites_store.h"
#include "favourites/quote_added_notice.h"
#include "history/history_view.h"
#include "panels/header_panel.h"
#include "panels/navigation_bar.h"
#include "panels/update_check.h"
#include "quotes/abyss_page_loader.h"
#include "quotes/approved_page_loader.h"
#include "shell/root_units.h"
#include "toolbar/main_toolbar.h"

namespace citrelle {

namespace {


// Family and size repeat what joinQuoteFont starts from, so change both together.
WinSettings quoteViewWindow() {
    return {.Left = 0, .Top = 0, .Width = 627, .Height = 527, .Align = align::Client,
            .Color = systemColor(COLOR_WINDOW), .Font = FontInfo{"Times New Roman", 8, 0, 0, 204}};
}

// The hidden page buffers: never shown.
WinSettings pageBufferWindow() {
    return {.Left = 45, .Top = 25, .Width = 1, .Height = 1, .Visible = false};
}

// The top of 527 is where the quote view's design height ends. Docked at the bottom, the bar keeps
// its 10 pixels of height and the client-aligned view takes the rest.
WinSettings progressBarWindow() {
    return {.Left = 0, .Top = 527, .Width = 627, .Height = 10, .Align = align::Bottom,
            .Hint = "Прогресс чтения бездны/аппурива"};
}

// Resolves an empty page folder to the per-user cache folder in one place, so that the loaders and
// their buffers build their paths from the same string.
PageLoaderSettings pageLoaderSettings(const ProgramSettings& settings, std::shared_ptr<TransferLine> line) {
    return {.siteUrl = settings.siteUrl,
            .folder = settings.pageFolder.empty() ? userCacheFolder() : settings.pageFolder,
            .idleTimeoutMs = settings.pageIdleTimeoutMs,
            .maxSize = settings.pageMaxSize,
            .line = std::move(line)};
}

}  // namespace

RootWindows makeWindows(Wiring& wire, const ProgramSettings& settings, std::shared_ptr<TransferLine> transfers) {
    auto& form = wire.make<THIMainForm>();
    // Every window docks once, when the engine starts, not again for each sibling made.
    form.topLevelPart()->deferLayouts();
    // A host is made from a ports class first and filled by create afterwards. Other root units
    // link to the ports alone: the favourites are FavouritesStorePorts to them and FavouritesStore
    // inside.
    auto& notice = wire.make<MultiElement>(hostFor<QuoteAddedNotice>);
    notice.create<QuoteAddedNotice>(form);
    auto& favourites = wire.make<MultiElement>(hostFor<FavouritesStorePorts>);
    favourites.create<FavouritesStore>(
        form, settings.favouritesFile.empty() ? dataFolder() + FavouritesStore::kFileName
                                              : settings.favouritesFile);
    auto& history = wire.make<MultiElement>(hostFor<HistoryViewPorts>);
    history.create<HistoryView>(
        form, settings.historyFile.empty() ? userCacheFolder() + HistoryView::kFileName : settings.historyFile,
        settings.historySize, settings.siteUrl);
    auto& view = wire.make<THIMemo>(form, quoteViewWindow());
    auto& progress = wire.make<ThiProgressBarEx>(form, progressBarWindow());
    view.setAccessibleName("Цитата");
    progress.setAccessibleName("Прочитано на странице");
    auto& bar = wire.make<MultiElement>(hostFor<NavigationBar>);
    bar.create<NavigationBar>(form, settings.siteUrl, settings.homeUrl);
    auto& header = wire.make<MultiElement>(hostFor<HeaderPanel>);
    auto& toolbar = wire.make<MultiElement>(hostFor<MainToolbarPorts>);
    // The toolbar's windows come before the header's: the main window docks
    // its top strips in creation order, and the toolbar is the topmost.
    toolbar.create<MainToolbar>(form);
    header.create<HeaderPanel>(form, AboutFacts{linkCaption(settings.siteUrl), dataFolder()});
    // Each page loader and its buffer share a page file of their own.
    const PageLoaderSettings pages = pageLoaderSettings(settings, transfers);
    auto& abyss = wire.make<MultiElement>(hostFor<PageLoaderPorts>);
    abyss.create<AbyssPageLoader>(pages);
    auto& approved = wire.make<MultiElement>(hostFor<PageLoaderPorts>);
    approved.create<ApprovedPageLoader>(pages);
    // Folder and file name are joined without a separator, so a page folder given in the settings
    // must end with one.
    auto& abyssBuffer = wire.make<THIRichEdit>(form, pageBufferWindow(),
                                               RichEditSettings{pages.folder + AbyssPageLoader::kPageFile});
    auto& approvedBuffer = wire.make<THIRichEdit>(
        form, pageBufferWindow(), RichEditSettings{pages.folder + ApprovedPageLoader::kPageFile});
    auto& updateCheck = wire.make<MultiElement>(hostFor<UpdateCheckPorts>);
    // The check waits idleTimeoutMs, not the loaders' pageIdleTimeoutMs, but shares their transfer
    // line.
    updateCheck.create<UpdateCheck>(
        form, UpdateCheckSettings{.url = settings.updateUrl, .idleTimeoutMs = settings.idleTimeoutMs, .line = transfers});
    // The list is positional and must follow the order of RootWindows' fields. The shared line is
    // moved out last, after the loaders and the update check have received their copies.
    return {form,    notice,   favourites, history, view,        progress,       bar,         header,
            toolbar, abyss,    approved,   abyssBuffer, approvedBuffer, updateCheck, std::move(transfers)};
}

// Texts for the view go through quoteText, which also stores them in shownText. The random source
// compares that memory with its loading message before showing the offline one; a text written
// straight to the view would leave the memory stale and mislead that check.
QuoteViewHubs makeQuoteViewHubs(Wiring& wire, const RootWindows& windows) {
    auto& shownText = wire.make<THIMemory>();
    return {
        .quoteText = wire.fanOut({{windows.quoteView, THIMemo::In::settext}, {shownText, THIMemory::In::store}}),
        .number = wire.fanOut({{windows.navigationBar, NavigationBar::In::number}}),
        .shownText = shownText,
    };
}

// Two paths lead to the same fan-out. A font picked in the toolbar goes to the three views as it
// is; a size read by the header makes quoteFont build a font, fetching the size through the
// header's fontSize, and its result goes to them.
void joinQuoteFont(Wiring& wire, const RootWindows& windows) {
    auto& quoteFont = wire.make<THIFont>(FontSettings{FontInfo{"Times New Roman", 8, 0, 0, 204}, false});
    link(quoteFont.size, windows.headerPanel, HeaderPanel::Get::fontSize);
    link(windows.headerPanel.outputs[HeaderPanel::Out::fontSizeRead], quoteFont, THIFont::In::make);
    auto& applyFont = wire.fanOut({
        {windows.quoteView, THIMemo::In::font},
        {windows.favourites, FavouritesStorePorts::In::font},
        {windows.history, HistoryViewPorts::In::font},
    });
    link(windows.mainToolbar.outputs[MainToolbarPorts::Out::fontPicked], applyFont);
    link(quoteFont.result, applyFont);
}

// Serves both Ctrl+H and the tray menu; each call wires a fan-out of its own. The favourites are
// told to hide so that the history does not open with them still shown.
Port openHistory(Wiring& wire, const RootWindows& windows) {
    return wire.fanOut({
        {windows.favourites, FavouritesStorePorts::In::hide},
        {windows.history, HistoryViewPorts::In::show},
    });
}

Tray makeTray(Wiring& wire, const RootWindows& windows, const Port& copyQuote) {
    auto& icon = wire.make<THITrayIcon>(windows.form, TrayIconSettings{"Citrelle - Два клика - Открыть", false, true});
    // The captions match the ports dispatched from menu.chosen by position: the fourth, "История",
    // restores the window and opens the history. A caption added, removed or moved needs the same
    // change in that list and in Tray::Item.
    auto& menu =
        wire.make<THIPopupMenu>(windows.form, PopupMenuSettings{"Развернуть\nСвернуть\nКопировать\nИстория\nВыход"});
    // Left click: nothing; right click: the menu.
    link(icon.click, wire.dispatch({
        Port::none(),
        {menu, THIPopupMenu::In::popup},
    }));
    link(icon.doubleclick, icon, THITrayIcon::In::restore);
    // In the order of Tray::Item.
    link(menu.chosen, wire.dispatch({
        {icon, THITrayIcon::In::restore},
        {icon, THITrayIcon::In::hide},
        copyQuote,
        wire.fanOut({{icon, THITrayIcon::In::restore}, openHistory(wire, windows)}),
        {windows.form, THIMainForm::In::close},
    }));
    // joinKeyboard reaches the icon through this result for Esc, so the tray has to be made before
    // the keys are joined.
    return {icon, menu, Port{icon, THITrayIcon::In::show}};
}

}  // namespace citrelle
