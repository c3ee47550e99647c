#include "favourites/favourites_store.h"

#include <optional>
#include <vector>

#include "core/kinds/str_list.h"
#include "core/kinds/stream2hex.h"
#include "core/win/edit.h"
#include "core/win/file_io.h"
#include "core/win/list_box.h"
#include "core/win/memo.h"
#include "core/win/message.h"
#include "core/win/panel.h"
#include "core/win/popup_menu.h"
#include "core/wiring.h"
#include "favourites/command_strip.h"
#include "favourites/favourite_lines.h"
#include "favourites/last_font.h"

namespace citrelle {

// The store itself: the file's lines, the entries listed, and what each
// command does with them. The panel's windows are joined to it by links.
class TClassChildPanelEx_D49958::Store final : public Element, private ArraySource {
public:
    struct In {
        enum : std::uint16_t { toggle = 0, add, remove, clear, sort, refresh, hide, select, filter, copy };
    };
    struct Get {
        enum : std::uint16_t { shown = 0, entries, copiedNumber, copiedText };
    };

    // The file is read at once: a command before the first refresh (a sort,
    // a delete) must not write an empty store over it. The panel's windows
    // are made when the favourites are first shown.
    Store(std::string file, FavouritesStore& owner) : file_(std::move(file)), owner_(owner) {
        load();
    }

    // The list was just made: the next listing fills it.
    void listMade() {
        listed_.reset();
        listCurrent_ = false;
    }

    Output numbers;         // the listed numbers, one per line
    Output selectedText;    // the selected entry's decoded text
    Output textCleared;     // NULL, after clear
    Output selectedNumber;  // the number of the entry the user selected
    Output lowered;         // NULL, the toggle hid the panel
    Output toggled;         // NULL, at the end of every toggle
    Output stored;          // NULL, an added entry is in the file
    Output copyQuote;       // NULL, the selected entry is to be copied
    // Refusals, each to its message box: the entry line; NULL; a text naming
    // the number; a text naming the file.
    Output emptyQuote, duplicate, badNumber, saveFailed;
    DataInput listIndex;         // the list's selected position
    DataInput listSelectedText;  // the list's selected item

    void work(std::uint16_t port, TData& d) override {
        switch (port) {
        case In::toggle: toggle(); break;
        case In::add: add(toText(d)); break;
        case In::remove: remove(); break;
        case In::clear:
            changeLines().clear();
            save();
            refresh();
            fireNull(textCleared);
            break;
        case In::sort:
            changeLines().sort();
            save();
            refresh();
            break;
        case In::refresh: refresh(); break;
        case In::hide:
            lower();
            shown_ = false;
            break;
        case In::select: select(toInteger(d)); break;
        case In::filter:
            search_ = toText(d);
            list();
            break;
        case In::copy:
            copied_.reset();
            if (const auto entry = selectedEntry()) {
                copied_ = Copied{std::string(lines_.number(*entry)), std::string(lines_.hexText(*entry))};
                fireNull(copyQuote);
            }
            break;
        default: Element::work(port, d); break;
        }
    }

    void get(std::uint16_t port, TData& out) override {
        switch (port) {
        case Get::shown: out = TData::of(shown_ ? 1 : 0); break;
        case Get::entries: out = TData::ofArray(this); break;
        case Get::copiedNumber: out = copied_ ? TData::of(copied_->number) : TData::null(); break;
        case Get::copiedText:
            out = copied_ ? TData::of(THIStream2Hex::fromHex(copied_->hexText)) : TData::null();
            break;
        default: Element::get(port, out); break;
        }
    }

private:
    std::int32_t count() const override { return static_cast<std::int32_t>(lines_.lines().size()); }
    bool item(const TData& index, TData& out) const override {
        const auto i = THIStrList::indexOf(index);
        if (!i || *i < 0 || *i >= count()) return false;
        out = TData::of(lines_.lines()[static_cast<std::size_t>(*i)]);
        return true;
    }

    // A missing file leaves the store as it is: the next save writes it back.
    // A file as it was last read or written is not split into lines again: a
    // refresh of 100 000 entries would cost the window its answers for a while.
    void load() {
        auto bytes = readWholeFile(file_);
        if (!bytes || bytes == fileBytes_) return;
        changeLines().replace(*bytes);
        fileBytes_ = std::move(bytes);
    }

    bool save() {
        std::string bytes = lines_.bytes();
        if (replaceWholeFile(file_, bytes)) {
            fileBytes_ = std::move(bytes);
            return true;
        }
        // The lines differ from the file now: the next load takes the file again.
        fileBytes_.reset();
        fireText(saveFailed, "Не удалось записать файл избранного:\r\n" + file_);
        return false;
    }

    // The lines, to be changed: the entries and the list follow them at the next listing.
    FavouriteLines& changeLines() {
        listCurrent_ = false;
        return lines_;
    }

    // Listing 100 000 entries again costs tens of milliseconds: a refresh that
    // finds the file and the search as they were leaves the list as it is.
    void refresh() {
        load();
        if (!listCurrent_) list();
    }

    // The entries the search lets through, in the list. The list is refilled
    // only when its text changes: a refill drops the user's selection and
    // scroll position, which a toggle or an add must keep.
    void list() {
        entries_ = lines_.entries(search_);
        listCurrent_ = true;
        std::string text = lines_.listText(entries_);
        if (listed_ && *listed_ == text) return;
        listed_ = text;
        fireText(numbers, std::move(text));
    }

    void toggle() {
        if (shown_) {
            lower();
            shown_ = false;
            fireNull(lowered);
        } else {
            owner_.panel().raise();
            shown_ = true;
        }
        refresh();
        fireNull(toggled);
    }

    void add(const std::string& entry) {
        int duplicates = 0;
        switch (lines_.check(entry, duplicates)) {
        case AddCheck::Empty: fireText(emptyQuote, entry); return;
        case AddCheck::BadNumber:
            fireText(badNumber, "Номер цитаты «" + std::string(FavouriteLines::numberOf(entry)) +
                                    "» не годится: цитата не добавлена в избранное.");
            return;
        default: break;
        }
        // The duplicate check goes by the file as it is now.
        refresh();
        if (lines_.check(entry, duplicates) == AddCheck::Duplicate) {
            for (int i = 0; i < duplicates; ++i) fireNull(duplicate);
            return;
        }
        changeLines().append(entry);
        if (!save()) {
            // Not in the file, so not in the favourites either.
            changeLines().removeLast();
            return;
        }
        // An add from the bar while the favourites are on screen shows at once.
        if (shown_) list();
        fireNull(stored);
    }

    // Behind the quote view, the panel's windows keep no focus: the keys
    // would go on typing into a search field nobody sees.
    void lower() {
        THIPanel* panel = owner_.panelIfMade();
        if (!panel) return;
        panel->lower();
        const HWND focus = GetFocus();
        if (focus && IsChild(panel->handle(), focus)) SetFocus(GetParent(panel->handle()));
    }

    // The list shows only the lines with a number that the search lets
    // through: its position names the entry, whose store line may lie
    // further down.
    std::optional<FavouriteEntry> selectedEntry() {
        if (!owner_.panelIfMade()) return std::nullopt;  // no list, no selection
        TData index;
        read(listIndex, index);
        const std::int32_t position = toInteger(index);
        if (position < 0 || position >= static_cast<std::int32_t>(entries_.size())) return std::nullopt;
        return entries_[static_cast<std::size_t>(position)];
    }

    void remove() {
        if (const auto entry = selectedEntry()) changeLines().removeLine(entry->line);
        save();
        refresh();
    }

    void select(std::int32_t position) {
        TData number;
        read(listSelectedText, number);
        fire(selectedNumber, number);
        if (position < 0 || position >= static_cast<std::int32_t>(entries_.size())) return;
        fireText(selectedText, THIStream2Hex::fromHex(lines_.hexText(entries_[static_cast<std::size_t>(position)])));
    }

    std::string file_;
    FavouritesStore& owner_;
    FavouriteLines lines_;
    std::optional<std::string> fileBytes_;  // the file as last read or written
    std::vector<FavouriteEntry> entries_;
    std::string search_;
    // The entry of the last copy request, which the clipboard chain reads.
    struct Copied {
        std::string number;
        std::string hexText;
    };
    std::optional<Copied> copied_;
    std::optional<std::string> listed_;  // the list's text, once sent
    bool listCurrent_ = false;           // entries_ and the list follow the lines and the search
    bool shown_ = false;
};

TClassChildPanelEx_D49958::TClassChildPanelEx_D49958(Win& parent, std::string file)
    : Container(In::count, Get::count), parent_(parent), file_(std::move(file)) {
    EditMulti& port = ports();

    store_ = &make<Store>(file_, *this);
    Store& store = *store_;
    const auto box = [&](const char* text, const char* caption, int icon) -> THIMessage& {
        auto& b = make<THIMessage>(parent_);
        b.Message = text;
        b.Caption = caption;
        b.Icon = icon;
        return b;
    };
    // "Цитата пустая" takes the entry line as its title.
    link(store.emptyQuote, box("Цитата пустая", "", 1), THIMessage::In::show);
    link(store.duplicate, box("Такая цитата уже есть в Избранных", "Совпадение", 4), THIMessage::In::show);
    link(store.badNumber, box("", "Избранное", 1), THIMessage::In::show);
    link(store.saveFailed, box("", "Избранное", 1), THIMessage::In::show);

    lastFont_ = &make<LastFont>();
    link(port.outputs[In::font], *lastFont_, LastFont::In::font);

    link(port.outputs[In::toggle], store, Store::In::toggle);
    link(port.outputs[In::add], store, Store::In::add);
    link(port.outputs[In::refresh], store, Store::In::refresh);
    link(port.outputs[In::hide], store, Store::In::hide);
    link(port.outputs[In::copy], store, Store::In::copy);
    link(store.copyQuote, port, Out::copyQuote);
    link(port.dataInputs[Get::copiedNumber], store, Store::Get::copiedNumber);
    link(port.dataInputs[Get::copiedText], store, Store::Get::copiedText);
    link(store.selectedNumber, port, Out::selectedNumber);
    link(store.lowered, port, Out::lowered);
    link(store.toggled, port, Out::toggled);
    link(store.stored, port, Out::stored);
    link(port.dataInputs[Get::shown], store, Store::Get::shown);
    link(port.dataInputs[Get::entries], store, Store::Get::entries);
}

THIPanel& TClassChildPanelEx_D49958::panel() {
    if (!panel_) makePanel();
    return *panel_;
}

// Hidden until first shown, the panel's windows are made then: behind the
// quote view they would only cost the program's start.
void TClassChildPanelEx_D49958::makePanel() {
    Wiring wire(*this);
    EditMulti& port = ports();
    Store& store = *store_;

    const WinSettings area{.Left = 0, .Top = 43, .Width = 627, .Height = 440, .Align = align::Client,
                           .Color = FavouritesStore::kPanelColor, .Visible = false};
    panel_ = &make<THIPanel>(parent_, area,
                             PanelSettings{.BevelOuter = bevel::None, .BevelInner = bevel::Raised, .BevelWidth = 1,
                                           .BorderWidth = 1});
    // The strip docks first, so that it spans the panel's whole width.
    strip_ = &make<MultiElement>(hostFor<CommandStrip>);
    strip_->create<CommandStrip>(*panel_);
    // The search field above the list, both in a column of the list's width.
    // The field is made last, which puts it first for Tab (the later window
    // lies above); the list fills what the field leaves.
    auto& column = make<THIPanel>(*panel_, WinSettings{.Left = 1, .Top = 1, .Width = 85, .Height = 319,
                                                       .Align = align::Left, .Color = FavouritesStore::kPanelColor});
    list_ = &make<THIListBox>(column, WinSettings{.Left = 0, .Top = FavouritesStore::kSearchHeight, .Width = 85,
                                                  .Height = 319 - FavouritesStore::kSearchHeight, .Align = align::Client,
                                                  .Color = systemColor(COLOR_WINDOW)});
    search_ = &make<THIEdit>(column, WinSettings{.Left = 0, .Top = 0, .Width = 85, .Height = FavouritesStore::kSearchHeight,
                                                 .Align = align::Top, .Color = systemColor(COLOR_WINDOW)},
                             EditSettings{.Cue = "Поиск"});
    memo_ = &make<THIMemo>(*panel_, WinSettings{.Left = 86, .Top = 1, .Width = 442, .Height = 319,
                                                .Align = align::Client, .Color = systemColor(COLOR_WINDOW)});
    list_->setAccessibleName("Избранные цитаты");
    search_->setAccessibleName("Поиск в избранном");
    memo_->setAccessibleName("Текст избранной цитаты");
    menu_ = &make<THIPopupMenu>(*panel_, PopupMenuSettings{"Сохранить цитату\nУдалить цитату\nКопировать"});

    link(store.numbers, *list_, THIListBox::In::settext);
    link(store.selectedText, *memo_, THIMemo::In::settext);
    link(store.textCleared, *memo_, THIMemo::In::clear);
    link(store.listIndex, *list_, THIListBox::Get::index);
    link(store.listSelectedText, *list_, THIListBox::Get::selectedText);
    link(list_->selection, store, Store::In::select);
    // The right button opens the menu, selected entry or not.
    link(list_->mouseUp, wire.dispatch({Port::none(), {*menu_, THIPopupMenu::In::popup}}));
    link(list_->menuKey, *menu_, THIPopupMenu::In::popupAt);
    // Delete in the list is the strip's "Удалить".
    link(list_->deleteKey, store, Store::In::remove);
    link(menu_->chosen, wire.dispatch({
        {port, Out::exportQuote},
        {store, Store::In::remove},
        {store, Store::In::copy},
    }));
    link(search_->changed, store, Store::In::filter);

    link(strip_->outputs[CommandStrip::Out::remove], store, Store::In::remove);
    link(strip_->outputs[CommandStrip::Out::clear], store, Store::In::clear);
    link(strip_->outputs[CommandStrip::Out::saveAll], port, Out::exportAll);
    link(strip_->outputs[CommandStrip::Out::sort], store, Store::In::sort);

    link(port.outputs[In::font], *memo_, THIMemo::In::font);
    link(port.outputs[In::search], *search_, THIEdit::In::focus);
    link(port.dataInputs[Get::selectedText], *memo_, THIMemo::Get::text);

    // The font applied before the memo was made.
    TData font;
    lastFont_->get(LastFont::Get::font, font);
    if (!font.isNull()) memo_->work(THIMemo::In::font, font);
    store.listMade();
}

}  // namespace citrelle
