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

    // `parent`: the main window; `file`: the favourites file's full path.
    TClassChildPanelEx_D49958(Win& parent, std::string file);

    THIPanel& panel() { return *panel_; }
    THIListBox& list() { return *list_; }
    // Filters the list as the user types (number or text, any case).
    THIEdit& search() { return *search_; }
    THIMemo& memo() { return *memo_; }
    // "Сохранить цитату", "Удалить цитату", "Копировать".
    THIPopupMenu& menu() { return *menu_; }
    // The host of the command strip TClassChildPanelEx_D56720.
    MultiElement& commandStrip() { return *strip_; }
    const std::string& file() const { return file_; }

private:
    std::string file_;
    THIPanel* panel_;
    THIEdit* search_;
    THIListBox* list_;
    THIMemo* memo_;
    THIPopupMenu* menu_;
    MultiElement* strip_;
};

}  // namespace citrelle
