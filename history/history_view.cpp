/*
 * Records quotes as they are shown and lets the reader browse the recorded ones in a panel built
 * on first demand. Store holds the state: a quote pends there from its text input to its record
 * input, and while the view is open it keeps the loaded entries and positions_, which maps list
 * rows to them. The constructor joins the container's ports to Store, and makePanel later joins
 * Store to the controls, so the controls must exist before Store sends them text. Store answers a
 * list event by reading the row index back and looking the entry up.
 */
#include "history/history_view.h"

#include <memory>
#include <optional>
#include <vector>

#include "core/kinds/stream2hex.h"
#include "core/side_effects.h"
#include "core/win/edit.h"
#include "core/win/label.h"
#include "core/win/list_box.h"
#include "core/win/memo.h"
#include "core/win/panel.h"
#include "core/win/popup_menu.h"
#include "core/wiring.h"
#include "favourites/favourite_lines.h"
#include "favourites/favourites_store.h"
#include "favourites/last_font.h"
#include "history/history_search.h"
#include "history/win_history_files.h"
#include "quotes/offline_cache.h"
#include "quotes/quote_copy.h"

namespace citrelle {

namespace {

const int kCaptionHeight = 20;

// "#412461, прочитана 16.12.2026 15:05"
std::string captionOf(const HistoryEntry& e) {
    // An entry stored without a number reads "Без номера, прочитана ...".
    return (e.number.empty() ? std::string("Без номера") : "#" + e.number) + ", прочитана " +
           formatLocalTime(localTimeAt(e.shownAt));
}

}  // namespace

// The recording, and the view's entries while it is open.
class HistoryView::Store final : public Element {
public:
    struct In {
        enum : std::uint16_t { show = 0, back, hide, copy, text, number, record, select, filter, menu, openPage };
    };
    struct Get {
        enum : std::uint16_t { shown = 0, copiedNumber, copiedText };
    };

    Store(HistoryView& owner, std::string file, std::size_t size, std::string siteUrl)
        : owner_(owner), files_(std::move(file)), recorder_(files_, size), siteUrl_(std::move(siteUrl)) {
        // No history: no file either.
        if (size == 0) recorder_.setBound(0);
    }

    Output left;
    Output addFavourite;
    Output copyQuote;
    Output numbers;  // the list's text
    Output text;     // the selected quote's text
    Output caption;  // its number and when it was read
    DataInput listIndex;

    void work(std::uint16_t port, TData& d) override {
        switch (port) {
        case In::show: show(); break;
        case In::back:
            // A closed view ignores back, so `left` fires only for one that was open; it fires
            // after close(), when `shown` already reads 0.
            if (!shown_) break;
            close();
            fireNull(left);
            break;
        case In::hide: close(); break;
        case In::copy:
            // Set before the output fires, because the receiver asks for copiedNumber and
            // copiedText in answer to it.
            copied_ = selected();
            if (copied_) fireNull(copyQuote);
            break;
        // Starts a new pending entry at the current time. The order text, number, record matters:
        // a number or record with nothing pending is ignored, and a second text replaces an entry
        // not yet recorded.
        case In::text: waiting_ = HistoryEntry{{}, toText(d), secondsNow(), 0}; break;
        case In::number:
            if (waiting_) waiting_->number = digitsOnly(toText(d));
            break;
        case In::record:
            if (!waiting_) break;
            waiting_->source = static_cast<std::uint8_t>(toInteger(d));
            recorder_.record(*waiting_);
            waiting_.reset();
            break;
        case In::select: select(); break;
        case In::filter:
            // The filter is kept even while the view is closed, when list() does nothing; the next
            // show() lists with it.
            filter_ = toText(d);
            list();
            break;
        case In::menu:
            if (const auto e = selected()) {
                // The values follow the order of the item lines given to menu_ in makePanel: 0
                // favourites, 1 copy, 2 the page.
                if (toInteger(d) == 0) {
                    // The line is the number, ">" and the encoded text: number 412461 gives
                    // "412461>" and then the text, an entry without a number starts with "---->".
                    fireText(addFavourite, (e->number.empty() ? "----" : e->number) + ">" + THIStream2Hex::toHex(e->text));
                } else if (toInteger(d) == 1) {
                    copied_ = e;
                    fireNull(copyQuote);
                } else {
                    openPage();
                }
            }
            break;
        case In::openPage: openPage(); break;
        default: Element::work(port, d); break;
        }
    }

    void get(std::uint16_t port, TData& out) override {
        switch (port) {
        case Get::shown: out = TData::of(shown_ ? 1 : 0); break;
        case Get::copiedNumber: out = copied_ ? TData::of(copied_->number) : TData::null(); break;
        case Get::copiedText: out = copied_ ? TData::of(copied_->text) : TData::null(); break;
        default: Element::get(port, out); break;
        }
    }

private:
    // Strips nothing: a number that validNumber accepts comes back whole, anything else and the
    // placeholder "----" as an empty string, which marks an entry without a number.
    static std::string digitsOnly(std::string number) {
        return FavouriteLines::validNumber(number) && number != "----" ? number : std::string();
    }

    void show() {
        // panel() comes first because building the panel also makes the links that list() sends
        // its texts through. On a view already open the entries and the filter stay, and it is
        // just raised and focused.
        THIPanel& panel = owner_.panel();
        if (!shown_) {
            search_.emplace(recorder_.listing());
            shown_ = true;
            list();
        }
        panel.raise();
        SetFocus(owner_.list().handle());
    }

    // The entries go with the view: closed, it keeps no text of the history.
    void close() {
        if (!shown_) return;
        shown_ = false;
        // Emptied before the texts below are cleared, so a selection event that clearing may bring
        // finds no entry.
        search_.reset();
        positions_ = {};
        THIPanel* panel = owner_.panelIfMade();
        if (!panel) return;
        panel->lower();
        const HWND focus = GetFocus();
        // Focus inside the panel goes to the panel's parent, or the keys would still go to a
        // control of the closed view; focus elsewhere is left alone.
        if (focus && IsChild(panel->handle(), focus)) SetFocus(GetParent(panel->handle()));
        fireText(numbers, std::string());
        fireText(text, std::string());
        fireText(caption, std::string());
    }

    // Rebuilds the list from filter_. positions_ is replaced before the numbers are sent, since
    // row n of the list has to mean positions_[n]; the text and caption are emptied because the
    // earlier selection no longer holds.
    void list() {
        if (!search_) return;
        positions_ = search_->matches(filter_);
        fireText(numbers, search_->listText(positions_));
        fireText(text, std::string());
        fireText(caption, std::string());
    }

    // Looks the entry up from the list's present row: with positions_ {0, 3, 7}, row 1 gives
    // entries()[3], while row 3 or a negative index gives none. The entry is returned by value, so
    // it stays usable if a receiver of an output closes the view.
    std::optional<HistoryEntry> selected() {
        if (!search_) return std::nullopt;
        TData index;
        read(listIndex, index);
        const std::int32_t at = toInteger(index);
        if (at < 0 || at >= static_cast<std::int32_t>(positions_.size())) return std::nullopt;
        return search_->entries()[positions_[static_cast<std::size_t>(at)]].entry();
    }

    void select() {
        const auto e = selected();
        if (!e) return;
        fireText(caption, captionOf(*e));
        fireText(text, e->text);
    }

    void openPage() {
        const auto e = selected();
        if (!e) return;
        const std::string page = quotePageAddress(e->number, siteUrl_);
        if (!page.empty()) sideEffects().shellOpen(page);
    }

    HistoryView& owner_;
    // Declared before recorder_, which is built on it: members are initialised in order of
    // declaration.
    WinHistoryFiles files_;
    HistoryRecorder recorder_;
    std::string siteUrl_;
    std::optional<HistoryEntry> waiting_;
    std::optional<HistorySearch> search_;  // while shown
    std::vector<std::size_t> positions_;   // the listed entries
    std::string filter_;
    std::optional<HistoryEntry> copied_;
    // Changes together with search_: show() sets both and close() clears both.
    bool shown_ = false;
};

HistoryView::HistoryView(Win& parent, std::string file, std::size_t size, std::string siteUrl)
    : Container(In::count, Get::count), parent_(parent) {
    // Inside the container the ports turn round: the view's inputs arrive as outputs of ports(),
    // and its getters are joined through dataInputs.
    EditMulti& port = ports();
    store_ = &make<Store>(*this, std::move(file), size, std::move(siteUrl));
    Store& store = *store_;
    // Keeps a font sent before the memo exists; makePanel hands it on.
    lastFont_ = &make<LastFont>();
    link(port.outputs[In::font], *lastFont_, LastFont::In::font);
    link(port.outputs[In::show], store, Store::In::show);
    link(port.outputs[In::back], store, Store::In::back);
    link(port.outputs[In::hide], store, Store::In::hide);
    link(port.outputs[In::copy], store, Store::In::copy);
    link(port.outputs[In::text], store, Store::In::text);
    link(port.outputs[In::number], store, Store::In::number);
    link(port.outputs[In::record], store, Store::In::record);
    link(store.left, port, Out::left);
    link(store.addFavourite, port, Out::addFavourite);
    link(store.copyQuote, port, Out::copyQuote);
    link(port.dataInputs[Get::shown], store, Store::Get::shown);
    link(port.dataInputs[Get::copiedNumber], store, Store::Get::copiedNumber);
    link(port.dataInputs[Get::copiedText], store, Store::Get::copiedText);
}

THIPanel& HistoryView::panel() {
    if (!panel_) makePanel();
    return *panel_;
}

// Made when first opened, as the favourites panel is.
void HistoryView::makePanel() {
    Wiring wire(*this);
    EditMulti& port = ports();
    Store& store = *store_;
    const std::uint32_t color = FavouritesStore::kPanelColor;
    const int searchHeight = FavouritesStore::kSearchHeight;

    panel_ = &make<THIPanel>(parent_,
                             WinSettings{.Left = 0, .Top = 43, .Width = 627, .Height = 440, .Align = align::Client,
                                         .Color = color, .Visible = false},
                             PanelSettings{.BevelOuter = bevel::None, .BevelInner = bevel::Raised, .BevelWidth = 1,
                                           .BorderWidth = 1});
    auto& column = make<THIPanel>(*panel_, WinSettings{.Left = 1, .Top = 1, .Width = 85, .Height = 438,
                                                       .Align = align::Left, .Color = color});
    list_ = &make<THIListBox>(column, WinSettings{.Left = 0, .Top = searchHeight, .Width = 85,
                                                  .Height = 438 - searchHeight, .Align = align::Client,
                                                  .Color = systemColor(COLOR_WINDOW)});
    search_ = &make<THIEdit>(column, WinSettings{.Left = 0, .Top = 0, .Width = 85, .Height = searchHeight,
                                                 .Align = align::Top, .Color = systemColor(COLOR_WINDOW)},
                             EditSettings{.Cue = "Поиск"});
    auto& right = make<THIPanel>(*panel_, WinSettings{.Left = 86, .Top = 1, .Width = 540, .Height = 438,
                                                      .Align = align::Client, .Color = color});
    memo_ = &make<THIMemo>(right, WinSettings{.Left = 0, .Top = kCaptionHeight, .Width = 540,
                                              .Height = 438 - kCaptionHeight, .Align = align::Client,
                                              .Color = systemColor(COLOR_WINDOW)});
    caption_ = &make<THILabel>(right,
                               WinSettings{.Left = 0, .Top = 0, .Width = 540, .Height = kCaptionHeight,
                                           .Align = align::Top, .Color = color,
                                           .Hint = "Открыть страницу цитаты"},
                               LabelSettings{.HoverUnderline = true, .Link = true});
    list_->setAccessibleName("История: прочитанные цитаты");
    search_->setAccessibleName("Поиск в истории");
    memo_->setAccessibleName("Текст цитаты из истории");
    menu_ = &make<THIPopupMenu>(*panel_, PopupMenuSettings{"В избранное\nКопировать\nОткрыть страницу цитаты"});

    link(store.numbers, *list_, THIListBox::In::settext);
    link(store.text, *memo_, THIMemo::In::settext);
    link(store.caption, *caption_, THILabel::In::text);
    link(store.listIndex, *list_, THIListBox::Get::index);
    link(list_->selection, store, Store::In::select);
    link(list_->mouseUp, wire.dispatch({Port::none(), {*menu_, THIPopupMenu::In::popup}}));
    link(list_->menuKey, *menu_, THIPopupMenu::In::popupAt);
    link(menu_->chosen, store, Store::In::menu);
    link(caption_->click, store, Store::In::openPage);
    link(search_->changed, store, Store::In::filter);
    link(port.outputs[In::font], *memo_, THIMemo::In::font);

    // The link above carries only fonts still to come; the one already in use is fetched from
    // lastFont_, and is null if none was sent.
    TData font;
    lastFont_->get(LastFont::Get::font, font);
    if (!font.isNull()) memo_->work(THIMemo::In::font, font);
}

}  // namespace citrelle
