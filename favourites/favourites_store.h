// The favourites store: the favourites file in memory and the favourites
// panel over the quote view, a list of quote numbers on the left under a
// search field that filters it, the selected quote's text on the right, the
// command strip along the bottom. Delete and copy act on the entry selected
// in the list as it is shown, filtered or not.
//
// Every change (add, delete, clear, sort) is written to the file at once,
// which then holds its old content or the new one, never a cut one; a save
// that fails is said to the user, naming the file. An add stores the entry
// line only when its number is a site number not in the file yet, and says
// `stored` once it is in the file.
#pragma once

#include <string>

#include "core/container.h"
#include "core/win/win.h"
#include "favourites/favourites_store_ports.h"

namespace citrelle {

class THIEdit;
class THIListBox;
class THIMemo;
class THIPanel;
class THIPopupMenu;

class TClassChildPanelEx_D49958 : public Container, public FavouritesStorePorts {
public:
    static constexpr const char* kFileName = "izbrannoe.qfv";
    // The panel's look, which the history view shares.
    static constexpr std::uint32_t kPanelColor = webColor(0xFFFBF0);
    static constexpr int kSearchHeight = 21;

    // `parent`: the main window; `file`: the favourites file's full path.
    // The panel's windows are made when the favourites are first shown, or
    // when one of the window accessors below is first called.
    TClassChildPanelEx_D49958(Win& parent, std::string file);

    THIPanel& panel();
    THIPanel* panelIfMade() { return panel_; }
    THIListBox& list() { panel(); return *list_; }
    // Filters the list as the user types (number or text, any case).
    THIEdit& search() { panel(); return *search_; }
    THIMemo& memo() { panel(); return *memo_; }
    // "Сохранить цитату", "Удалить цитату", "Копировать".
    THIPopupMenu& menu() { panel(); return *menu_; }
    // The host of the command strip; its container is CommandStrip.
    MultiElement& commandStrip() { panel(); return *strip_; }
    const std::string& file() const { return file_; }

private:
    class Store;
    void makePanel();

    Win& parent_;
    std::string file_;
    Store* store_ = nullptr;
    Element* lastFont_ = nullptr;  // the last font applied, for a memo made later
    THIPanel* panel_ = nullptr;
    THIEdit* search_ = nullptr;
    THIListBox* list_ = nullptr;
    THIMemo* memo_ = nullptr;
    THIPopupMenu* menu_ = nullptr;
    MultiElement* strip_ = nullptr;
};

using FavouritesStore = TClassChildPanelEx_D49958;

}  // namespace citrelle
