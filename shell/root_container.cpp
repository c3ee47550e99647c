#include "shell/root_container.h"

#include "core/kinds/block_find.h"
#include "core/kinds/convertor.h"
#include "core/kinds/do_data.h"
#include "core/kinds/format_str.h"
#include "core/kinds/get_data.h"
#include "core/kinds/hub.h"
#include "core/kinds/if_else.h"
#include "core/kinds/index_to_chanel.h"
#include "core/kinds/math.h"
#include "core/kinds/memory.h"
#include "core/kinds/replace.h"
#include "core/kinds/str_list.h"
#include "core/kinds/str_part.h"
#include "core/win/dir.h"
#include "core/win/font.h"
#include "core/win/http_get.h"
#include "core/win/main_form.h"
#include "core/win/memo.h"
#include "core/win/net.h"
#include "core/win/popup_menu.h"
#include "core/win/progress_bar.h"
#include "core/win/rich_edit.h"
#include "core/win/timer.h"
#include "core/win/tray_icon.h"
#include "core/win/win_tools.h"
#include "panels/header_panel.h"
#include "panels/navigation_bar.h"
#include "quotes/random_quote_parser.h"

namespace citrelle {

namespace {

// Ports of the navigation bar.
namespace nav {
enum : std::uint16_t { number = 0, sessionTraffic = 1, totalTraffic = 2, previousEnabled = 3, shown = 4 };
enum : std::uint16_t { next = 0, openQuotePage = 1, add = 3, previous = 4 };
enum : std::uint16_t { currentNumber = 0, previousButton = 1 };
}  // namespace nav

// Ports of the two page loaders.
namespace loader {
enum : std::uint16_t { next = 0, previous = 1 };
enum : std::uint16_t { text = 0, number = 1, pageText = 2, pageDownloaded = 3, pageSize = 4, progress = 5 };
}  // namespace loader

const char* const kLoadingMessage = "Загрузка цитаты, подождите.......";
const char* const kOfflineMessage = "Нет сети \"Интернет\".....";
const char* const kPageFile = "C:/temp.htm";

// The entities of the abyss and approved pages, matched without their semicolon.
struct Entity {
    const char* find;
    const char* replaceWith;
};
const Entity kPageEntities[] = {
    {"&lt", "<"}, {"&gt", ">"}, {"&amp", "&"}, {"&copy", "© "}, {"&reg", "®"}, {"&quot", "\""},
};

WinSettings quoteViewWindow() {
    return {.Left = 0, .Top = 0, .Width = 627, .Height = 527, .Align = align::Client,
            .Color = systemColor(COLOR_WINDOW), .Font = FontInfo{"Times New Roman", 8, 0, 0, 204}};
}

// The hidden page buffers: never shown.
WinSettings pageBufferWindow() {
    return {.Left = 45, .Top = 25, .Width = 1, .Height = 1, .Visible = false};
}

WinSettings progressBarWindow() {
    return {.Left = 0, .Top = 527, .Width = 627, .Height = 10, .Align = align::Bottom,
            .Hint = "Прогресс чтения бездны/аппурива"};
}

}  // namespace

TClassMainForm_D67FF0::TClassMainForm_D67FF0(const ProgramSettings& settings) : Container(0, 0) {
    auto fixedText = [this](const char* text) -> THIFormatStr& {
        auto& f = make<THIFormatStr>(0);
        f.Mask = text;
        return f;
    };
    auto sendInt = [this](std::int32_t value) -> THIDoData& {
        auto& d = make<THIDoData>();
        d.Value = TData::of(value);
        return d;
    };

    // Windows, in stacking order: the main window, then the quote view, then
    // the strips docked around it.
    auto& form = make<THIMainForm>();
    mainForm_ = &form;
    favourites_ = &make<MultiElement>(5, 0);
    auto& view = make<THIMemo>(form, quoteViewWindow());
    quoteView_ = &view;
    auto& progress = make<ThiProgressBarEx>(form, progressBarWindow());
    progressBar_ = &progress;
    navigationBar_ = &make<MultiElement>(5, 0);
    navigationBar_->create<TClassChildPanel_DBF628>(form, settings.siteUrl, settings.homeUrl);
    headerPanel_ = &make<MultiElement>(2, 0);
    headerPanel_->create<TClassChildPanelEx_DBA3C8>();
    mainToolbar_ = &make<MultiElement>(12, 0);
    abyssLoader_ = &make<MultiElement>(6, 1);
    approvedLoader_ = &make<MultiElement>(6, 1);
    auto& abyssBuffer = make<THIRichEdit>(form, pageBufferWindow(), RichEditSettings{kPageFile});
    abyssBuffer_ = &abyssBuffer;
    auto& approvedBuffer = make<THIRichEdit>(form, pageBufferWindow(), RichEditSettings{kPageFile});
    approvedBuffer_ = &approvedBuffer;
    auto& bar = *navigationBar_;
    auto& header = *headerPanel_;
    auto& toolbar = *mainToolbar_;
    auto& favourites = *favourites_;
    auto& abyss = *abyssLoader_;
    auto& approved = *approvedLoader_;

    // The hubs every feature sends through.
    auto& textHub = make<THIHub>(1);
    auto& numberHub = make<THIHub>(1);
    auto& titleHub = make<THIHub>(1);
    link(textHub.outputs[0], view, THIMemo::In::settext);
    link(numberHub.outputs[0], bar, nav::number);
    link(titleHub.outputs[0], header, 3);

    // Settings path, quote font.
    auto& folder = make<THIDir>();
    auto& settingsPathMask = make<THIFormatStr>(1);
    settingsPathMask.Mask = "%1settings.ini";
    link(settingsPathMask.values[0], folder, THIDir::Get::path);
    auto& settingsPath = make<THIMemory>();
    link(settingsPathMask.result, settingsPath, THIMemory::In::store);

    auto& quoteFont = make<THIFont>(FontSettings{FontInfo{"Times New Roman", 8, 0, 0, 204}, false});
    link(quoteFont.size, header, 0);
    auto& fontHub = make<THIHub>(2);
    link(header.outputs[1], quoteFont, THIFont::In::make);
    link(toolbar.outputs[10], fontHub);
    link(quoteFont.result, fontHub);
    link(fontHub.outputs[0], view, THIMemo::In::font);
    link(fontHub.outputs[1], favourites, 2);

    // Tray icon and its menu.
    auto& tray = make<THITrayIcon>(form, TrayIconSettings{"Citrelle - Два клика - Открыть", false, true});
    tray_ = &tray;
    auto& trayMenu = make<THIPopupMenu>(form, PopupMenuSettings{"Развернуть\nСвернуть\nВыход"});
    trayMenu_ = &trayMenu;
    auto& trayButton = make<THIIndexToChanel>(2);
    link(tray.click, trayButton);
    link(trayButton.outputs[1], trayMenu, THIPopupMenu::In::popup);
    link(tray.doubleclick, tray, THITrayIcon::In::restore);
    auto& trayChoice = make<THIIndexToChanel>(3);
    link(trayMenu.chosen, trayChoice);
    link(trayChoice.outputs[0], tray, THITrayIcon::In::restore);
    link(trayChoice.outputs[1], tray, THITrayIcon::In::hide);
    link(trayChoice.outputs[2], form, THIMainForm::In::close);
    auto& showTray = make<THIHub>(2);
    link(showTray.outputs[0], tray, THITrayIcon::In::hide);
    link(showTray.outputs[1], tray, THITrayIcon::In::restore);

    // The random fetch.
    auto& transfer = make<THIHTTP_Get>();
    randomTransfer_ = &transfer;
    transfer.URL = settings.siteUrl + "/forweb/index.php";
    auto& randomFetch = make<THIHub>(5);
    auto& showBar = sendInt(1);
    link(randomFetch.outputs[0], showBar);
    link(showBar.out, bar, nav::shown);
    auto& loading = fixedText(kLoadingMessage);
    link(randomFetch.outputs[1], loading);
    link(loading.result, textHub);
    auto& disablePrevious = sendInt(0);
    link(randomFetch.outputs[2], disablePrevious);
    link(disablePrevious.out, bar, nav::previousEnabled);
    auto& idle = make<THIIf_else>();
    idle.Second = TData::of(0);
    link(idle.first, transfer, THIHTTP_Get::Get::busy);
    link(randomFetch.outputs[3], idle);
    link(idle.yes, transfer, THIHTTP_Get::In::download);
    link(randomFetch.outputs[4], view, THIMemo::In::raise);

    // Content of the random fetch: the answer becomes the response list, whose
    // change runs the parser; then the quote number is cut out.
    auto& content = make<THIHub>(3);
    link(transfer.content, content);
    auto& toText = make<THIConvertor>();
    link(content.outputs[1], toText);
    auto& responses = make<THIStrList>();
    responseList_ = &responses;
    link(toText.result, responses, THIStrList::In::settext);
    auto& responseText = make<THIGetData>();
    link(responseText.source, responses, THIStrList::Get::text);
    auto& parser = make<MultiElement>(1, 1);
    parser.create<TClassMultiElement_D6B1E0>();
    link(responses.changed, parser, 0);
    link(parser.dataInputs[0], responseText, 0);
    link(parser.outputs[0], textHub);
    link(bar.outputs[nav::openQuotePage], parser, 1);
    auto& numberSearch = make<THIBlockFind>();
    numberSearch.StartMarker = "\"" + settings.siteUrl + "/quote/";
    numberSearch.EndMarker = "\">";
    link(numberSearch.text, responseText, 1);
    link(content.outputs[2], numberSearch);
    auto& foundNumber = make<THIHub>(2);
    link(numberSearch.found, foundNumber);
    link(foundNumber.outputs[0], numberHub);
    auto& lastNumber = make<THIMemory>();
    lastRandomNumber_ = &lastNumber;
    link(foundNumber.outputs[1], lastNumber, THIMemory::In::store);

    // The connectivity check.
    auto& net = make<THINET>();
    net.Host = settings.probeHost;
    auto& offline = make<THIIf_else>();
    offline.Second = TData::of(0);
    link(offline.first, net, 0);
    auto& offlineMessage = fixedText(kOfflineMessage);
    link(offline.yes, offlineMessage);
    link(offlineMessage.result, textHub);

    // Source switching: the source memory dispatches next and previous.
    auto& source = make<THIMemory>();
    sourceMemory_ = &source;
    source.Initial = TData::of("1");
    auto& abyssStep = make<THIHub>(3);
    link(abyssStep.outputs[0], abyss, loader::next);
    auto& abyssEnablesPrevious = sendInt(1);
    link(abyssStep.outputs[1], abyssEnablesPrevious);
    link(abyssEnablesPrevious.out, bar, nav::previousEnabled);
    auto& abyssShowsBar = sendInt(1);
    link(abyssStep.outputs[2], abyssShowsBar);
    link(abyssShowsBar.out, bar, nav::shown);
    auto& approvedStep = make<THIHub>(3);
    auto& approvedEnablesPrevious = sendInt(1);
    link(approvedStep.outputs[0], approvedEnablesPrevious);
    link(approvedEnablesPrevious.out, bar, nav::previousEnabled);
    link(approvedStep.outputs[1], approved, loader::next);
    auto& approvedShowsBar = sendInt(1);
    link(approvedStep.outputs[2], approvedShowsBar);
    link(approvedShowsBar.out, bar, nav::shown);

    auto& nextSource = make<THIDoData>();
    link(nextSource.value, source, THIMemory::Get::value);
    link(bar.outputs[nav::next], nextSource);
    auto& nextDispatcher = make<THIIndexToChanel>(3);
    link(nextSource.out, nextDispatcher);
    link(nextDispatcher.outputs[0], abyssStep);
    link(nextDispatcher.outputs[1], randomFetch);
    link(nextDispatcher.outputs[2], approvedStep);

    auto& previous = make<THIHub>(2);
    link(bar.outputs[nav::previous], previous);
    auto& previousSource = make<THIDoData>();
    link(previousSource.value, source, THIMemory::Get::value);
    link(previous.outputs[0], previousSource);
    auto& previousDispatcher = make<THIIndexToChanel>(3);
    link(previousSource.out, previousDispatcher);
    link(previousDispatcher.outputs[0], abyss, loader::previous);
    link(previousDispatcher.outputs[2], approved, loader::previous);
    auto& repaint = make<THIWinTools>();
    link(repaint.handle, bar, nav::previousButton);
    link(previous.outputs[1], repaint, THIWinTools::In::repaint);

    // The source tabs of the main toolbar.
    auto& toolbarValue = make<THIGetData>();
    link(toolbarValue.source, toolbar, 0);

    auto& abyssTab = make<THIHub>(4);
    link(toolbar.outputs[7], abyssTab);
    link(abyssTab.outputs[0], transfer, THIHTTP_Get::In::stop);
    auto& abyssSource = make<THIDoData>();
    link(abyssSource.value, toolbarValue, 0);
    link(abyssTab.outputs[1], abyssSource);
    link(abyssSource.out, source, THIMemory::In::store);
    auto& abyssTitle = fixedText("Цитаты Бездны");
    link(abyssTab.outputs[2], abyssTitle);
    link(abyssTitle.result, titleHub);
    link(abyssTab.outputs[3], abyssStep);

    auto& randomTab = make<THIHub>(3);
    link(toolbar.outputs[8], randomTab);
    auto& randomSourceCleared = make<THIDoData>();
    link(randomSourceCleared.value, toolbarValue, 1);
    link(randomTab.outputs[0], randomSourceCleared);
    link(randomSourceCleared.out, source, THIMemory::In::store);
    auto& randomTitle = fixedText("Лучшие цитаты портала");
    link(randomTab.outputs[1], randomTitle);
    link(randomTitle.result, titleHub);
    auto& randomSource = sendInt(1);
    link(randomTab.outputs[2], randomSource);
    auto& randomChosen = make<THIHub>(2);
    link(randomSource.out, randomChosen);
    link(randomChosen.outputs[0], nextDispatcher);
    link(randomChosen.outputs[1], source, THIMemory::In::store);

    auto& approvedTab = make<THIHub>(3);
    link(toolbar.outputs[9], approvedTab);
    link(approvedTab.outputs[0], approvedStep);
    link(approvedTab.outputs[1], source, THIMemory::In::store);
    auto& approvedTitle = fixedText("Апрувированные цитаты");
    link(approvedTab.outputs[2], approvedTitle);
    link(approvedTitle.result, titleHub);

    auto& favouritesTab = make<THIHub>(3);
    link(toolbar.outputs[1], favouritesTab);
    link(favouritesTab.outputs[0], favourites, 0);
    auto& favouritesTitle = fixedText("Избранное");
    link(favouritesTab.outputs[1], favouritesTitle);
    link(favouritesTitle.result, titleHub);
    auto& hideBar = sendInt(0);
    link(favouritesTab.outputs[2], hideBar);
    link(hideBar.out, bar, nav::shown);

    // The page loaders: their texts through the entity chains, their pages
    // through the hidden buffers, their progress to the bar.
    struct PageLoader {
        MultiElement& host;
        THIRichEdit& buffer;
        bool timesFour;
    };
    for (const PageLoader& page : {PageLoader{abyss, abyssBuffer, true}, PageLoader{approved, approvedBuffer, false}}) {
        Output* tail = &page.host.outputs[loader::text];
        for (const Entity& e : kPageEntities) {
            auto& r = make<THIReplace>();
            r.Find = e.find;
            r.ReplaceWith = e.replaceWith;
            link(*tail, r);
            tail = &r.result;
        }
        link(*tail, textHub);
        link(page.host.outputs[loader::number], numberHub);
        link(page.host.outputs[loader::pageText], page.buffer, THIRichEdit::In::settext);
        link(page.host.outputs[loader::pageDownloaded], page.buffer, THIRichEdit::In::load);
        link(page.host.dataInputs[0], page.buffer, THIRichEdit::Get::text);
        auto& cursor = make<THIStrPart>();
        cursor.Separator = ">";
        link(page.host.outputs[loader::progress], cursor);
        if (page.timesFour) {
            auto& times4 = make<THIMath>();
            times4.Operation = THIMath::Op::Multiply;
            times4.Second = 4;
            link(cursor.after, times4);
            link(times4.result, progress, ThiProgressBarEx::In::position);
        } else {
            link(cursor.after, progress, ThiProgressBarEx::In::position);
        }
    }

    // The last random-quote number comes back 500 ms after the favourites ask for it.
    auto& numberDelay = make<THITimer>(TimerSettings{500, false, 1});
    link(favourites.outputs[2], numberDelay, THITimer::In::start);
    auto& delayedNumber = make<THIDoData>();
    link(delayedNumber.value, lastNumber, THIMemory::Get::value);
    link(numberDelay.stopped, delayedNumber);
    link(delayedNumber.out, numberHub);
    link(favourites.outputs[0], numberHub);

    // The start-up sequence.
    auto& started = make<THIHub>(2);
    link(form.started, started);
    auto& startup = make<THIHub>(9);
    link(started.outputs[1], startup);
    link(startup.outputs[0], settingsPathMask);
    link(startup.outputs[1], header, 1);
    link(startup.outputs[3], showTray);
    link(startup.outputs[4], randomFetch);
    link(startup.outputs[5], toolbar, 0);
    link(startup.outputs[7], offline);
    link(startup.outputs[8], toolbar, 2);
    link(form.resized, toolbar, 2);
}

int TClassMainForm_D67FF0::run() {
    return mainForm_->run();
}

}  // namespace citrelle
