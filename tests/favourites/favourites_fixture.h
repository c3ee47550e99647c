// The favourites store in a shown main window, with its file in a folder of
// the test's own, its outputs recorded and its message boxes answered by the test.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/container.h"
#include "core/win/list_box.h"
#include "core/win/memo.h"
#include "favourites/favourites_store.h"
#include "tests/support/elements.h"
#include "tests/support/temp_folder.h"
#include "tests/support/win/window_fixtures.h"

namespace citrelle::test {

class FavouritesTest : public PanelTest {
protected:

    void SetUp() override;
    void TearDown() override;

    // Builds the store on `file` (default: izbrannoe.qfv in the test's folder).
    void build(const std::string& file = {});

    void writeFile(const std::string& bytes);
    // The file's bytes; nothing when there is no file.
    std::optional<std::string> fileBytes() const;

    void send(std::uint16_t input, TData d = {});
    TData read(std::uint16_t dataOutput);
    std::vector<std::string> listed() { return store->list().items(); }
    std::string memoText() { return store->memo().windowText(); }
    // Selects list position `position` with the keyboard, as a user would.
    void selectByKeys(int position);
    // The message boxes shown so far: text, caption and flags.
    std::vector<SideEffectCall> boxes() const;

    TempFolder folder;
    std::string path;
    std::unique_ptr<MultiElement> host;
    FavouritesStore* store = nullptr;
    Recorder out;  // output k of the store arrives at input k
};

}  // namespace citrelle::test
