/*
 * Runs a favourites store inside a MultiElement on the form of the base fixture and reaches it
 * through numbered inputs, outputs and data reads. A test may lay down a file first; build then
 * makes the store and links output k to input k of the recorder. The store pointer is good only
 * while host holds the store, so build comes before send, read and selectByKeys.
 */
#include "tests/favourites/favourites_fixture.h"

#include <fstream>
#include <iterator>

#include "tests/support/win/window_helpers.h"

namespace citrelle::test {

void FavouritesTest::SetUp() {
    PanelTest::SetUp();
    path = folder.name1251(FavouritesStore::kFileName);
}

void FavouritesTest::TearDown() {
    // The store was built on the form, so it goes before the base fixture is torn down.
    host.reset();
    PanelTest::TearDown();
}

void FavouritesTest::build(const std::string& file) {
    host = std::make_unique<MultiElement>(hostFor<FavouritesStore>);
    store = &host->create<FavouritesStore>(*form, file.empty() ? path : file);
    for (std::uint16_t k = 0; k < FavouritesStore::Out::count; ++k) link(host->outputs[k], out, k);
    pump();
}

void FavouritesTest::writeFile(const std::string& bytes) {
    std::ofstream(folder.pathOf(FavouritesStore::kFileName), std::ios::binary) << bytes;
}

std::optional<std::string> FavouritesTest::fileBytes() const {
    std::ifstream in(folder.pathOf(FavouritesStore::kFileName), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void FavouritesTest::send(std::uint16_t input, TData d) {
    host->work(input, d);
}

TData FavouritesTest::read(std::uint16_t dataOutput) {
    TData d;
    host->get(dataOutput, d);
    return d;
}

void FavouritesTest::selectByKeys(int position) {
    HWND list = store->list().handle();
    SetFocus(list);
    // Home first, so that the Down keys count from the first entry whatever was selected.
    SendMessageW(list, WM_KEYDOWN, VK_HOME, 0);
    for (int i = 0; i < position; ++i) SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
    pump();
}

std::vector<SideEffectCall> FavouritesTest::boxes() const {
    std::vector<SideEffectCall> found;
    for (const auto& call : effects->calls)
        if (call.kind == "messageBox") found.push_back(call);
    return found;
}

}  // namespace citrelle::test
