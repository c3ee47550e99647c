// The HTML exports: the document builder, and the two chains that fill it
// from the favourites and then save it.
#include "core/kinds/array_enum.h"
#include "core/kinds/if_else.h"
#include "core/kinds/memory.h"
#include "core/kinds/str_part.h"
#include "core/kinds/stream2hex.h"
#include "core/win/main_form.h"
#include "core/win/memo.h"
#include "favourites/favourites_store_ports.h"
#include "favourites/html_export.h"
#include "panels/navigation_bar.h"
#include "shell/root_units.h"

namespace citrelle {

namespace {

using Favourites = FavouritesStorePorts;

// "Сохранить цитату": the text the favourites show (the quote view's while
// they are hidden, which the menu never is) under the number the bar shows.
void joinSingleExport(Wiring& wire, const RootWindows& windows, MultiElement& builder, THIMemory& number) {
    auto& favouritesHidden = wire.make<THIIf_else>();
    favouritesHidden.Second = TData::of(0);
    link(favouritesHidden.first, windows.favourites, Favourites::Get::shown);
    link(favouritesHidden.yes, wire.sendValueOf({windows.quoteView, THIMemo::Get::text}, {builder, HtmlExport::In::quote}));
    link(favouritesHidden.no,
         wire.sendValueOf({windows.favourites, Favourites::Get::selectedText}, {builder, HtmlExport::In::quote}));
    link(windows.favourites.outputs[Favourites::Out::exportQuote], wire.fanOut({
        wire.sendValueOf({windows.navigationBar, NavigationBar::Get::currentNumber}, {number, THIMemory::In::store}),
        {builder, HtmlExport::In::header},
        favouritesHidden,
        {builder, HtmlExport::In::footer},
        {builder, HtmlExport::In::save},
    }));
}

// The save-all button: the store as the file holds it, entry by entry in
// order; a line without '>' is no entry.
void joinFavouritesExport(Wiring& wire, const RootWindows& windows, MultiElement& builder, THIMemory& number) {
    auto& entries = wire.make<THIArrayEnum>();
    link(entries.array, windows.favourites, Favourites::Get::entries);
    auto& entry = wire.make<THIStrPart>();
    entry.Separator = '>';
    link(entries.item, entry);
    link(entry.before, number, THIMemory::In::store);
    auto& text = wire.make<THIStream2Hex>();
    text.Mode = THIStream2Hex::ConvertMode::HexToText;
    link(entry.after, text);
    link(text.result, builder, HtmlExport::In::quote);
    link(windows.favourites.outputs[Favourites::Out::exportAll], wire.fanOut({
        {windows.favourites, Favourites::In::refresh},
        {builder, HtmlExport::In::header},
        entries,
        {builder, HtmlExport::In::footer},
        {builder, HtmlExport::In::save},
    }));
}

}  // namespace

MultiElement& makeHtmlExports(Wiring& wire, const RootWindows& windows, const ProgramSettings& settings) {
    auto& builder = wire.make<MultiElement>(hostFor<HtmlExport>);
    builder.create<HtmlExport>(windows.form, settings.homeUrl);
    // The number the next quote block shows, and the name the dialog proposes.
    auto& number = wire.make<THIMemory>();
    link(builder.dataInputs[HtmlExport::Read::number], number, THIMemory::Get::value);
    joinSingleExport(wire, windows, builder, number);
    joinFavouritesExport(wire, windows, builder, number);
    return builder;
}

}  // namespace citrelle
