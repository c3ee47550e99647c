// The root's two exports, joined to a stand-in for the favourites store that
// reads a favourites file on disk: "Сохранить цитату" (the favourites' text
// under the navigation bar's number) and the save-all button (every entry of
// the file in order).
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/kinds/str_list.h"
#include "core/kinds/stream2hex.h"
#include "core/win/main_form.h"
#include "core/win/memo.h"
#include "core/win/resource_text.h"
#include "favourites/favourites_store_ports.h"
#include "favourites/html_document.h"
#include "panels/navigation_bar.h"
#include "shell/root_container.h"
#include "tests/support/elements.h"
#include "tests/support/recording_side_effects.h"
#include "tests/support/temp_folder.h"

namespace citrelle {
namespace {

using Bar = TClassChildPanel_DBF628;
using Favourites = FavouritesStorePorts;

const std::string kHome = "http://home.example/";

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The favourites store as the exports see it: refresh loads the favourites
// file, the entries are its lines, the shown flag and the selected text are
// the test's.
class FavouritesFile : public Container {
public:
    explicit FavouritesFile(const std::string& file) : Container(Favourites::In::count, Favourites::Get::count) {
        auto& store = make<THIStrList>();
        store.FileName = file;
        link(ports().outputs[Favourites::In::refresh], store, THIStrList::In::load);
        link(ports().dataInputs[Favourites::Get::entries], store, THIStrList::Get::array);
        link(ports().dataInputs[Favourites::Get::shown], shown);
        link(ports().dataInputs[Favourites::Get::selectedText], selectedText);
    }

    void fireOutput(std::uint16_t output) {
        TData d;
        ports().work(output, d);
    }

    test::Source shown{TData::of(1)};
    test::Source selectedText;
};

class RootExports : public ::testing::Test {
protected:
    void SetUp() override {
        engine().reset();
        ProgramSettings settings;
        settings.siteUrl = "http://127.0.0.1:9";
        settings.homeUrl = kHome;
        root = std::make_unique<TClassMainForm_D67FF0>(settings);
        favourites = &root->favourites().create<FavouritesFile>(folder.name1251("izbrannoe.qfv"));
        // Running, without the start-up sequence and its fetches.
        engine().switchOn();
    }
    void TearDown() override {
        root.reset();
        engine().reset();
    }

    void writeFavourites(const std::string& bytes) {
        std::ofstream(folder.pathOf("izbrannoe.qfv"), std::ios::binary) << bytes;
    }
    void showNumber(const std::string& number) {
        TData d = TData::of(number);
        root->navigationBar().work(Bar::In::number, d);
    }
    static std::string page(const std::vector<std::pair<std::string, std::string>>& quotes) {
        std::string out = htmlHeader(resourceText("Str3"), kHome) + "\r\n";
        for (const auto& [number, text] : quotes) out += htmlQuoteBlock(text, number) + "\r\n";
        return out + htmlFooter(kHome) + "\r\n";
    }

    test::TempFolder folder;
    test::RecordingSideEffects effects;
    std::unique_ptr<TClassMainForm_D67FF0> root;
    FavouritesFile* favourites = nullptr;
};

TEST_F(RootExports, SingleExportTakesTheShownTextUnderTheBarsNumber) {
    const struct {
        const char* what;
        std::int32_t favouritesShown;
        std::string page;
    } cases[] = {
        {"favourites shown: the memo's text", 1, "memo"},
        {"favourites hidden: the quote view's text", 0, "view"},
    };
    TData viewText = TData::of("в окне <цитата>");
    root->quoteView().work(THIMemo::In::settext, viewText);
    favourites->selectedText.answer = TData::of("в избранном\r\nвторая & строка\r\n");
    showNumber("512");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        effects.calls.clear();
        favourites->shown.answer = TData::of(c.favouritesShown);
        effects.saveAnswer = folder.name1251(c.page);
        favourites->fireOutput(Favourites::Out::exportQuote);

        EXPECT_EQ(effects.texts("saveDialog"), std::vector<std::string>{"512"});
        const std::string text = c.favouritesShown ? "в избранном\r\nвторая & строка\r\n" : "в окне <цитата>\r\n";
        EXPECT_EQ(readFile(folder.pathOf(c.page + ".htm")), page({{"512", text}}));
        EXPECT_EQ(effects.texts("shellOpen"), std::vector<std::string>{folder.name1251(c.page + ".htm")});
    }
}

TEST_F(RootExports, FavouritesExportWalksTheFileInOrderAndSkipsLinesWithoutSeparator) {
    writeFavourites("1>" + THIStream2Hex::toHex("старая\r\n") + "\r\n");
    favourites->fireOutput(Favourites::Out::exportAll);  // cancelled
    // As the store writes it, with a hand-edited line and an empty one among the entries.
    writeFavourites("30>" + THIStream2Hex::toHex("третья\r\n") + "\r\n" + "без разделителя\r\n" + "\r\n" +
                    "---->" + THIStream2Hex::toHex("<script>x()</script>\r\n") + "\r\n" +
                    "7>" + THIStream2Hex::toHex("%2 & %1\r\n") + "\r\n");
    // The store is refreshed first: the page holds the file as it is now.
    effects.calls.clear();
    effects.saveAnswer = folder.name1251("all.html");
    favourites->fireOutput(Favourites::Out::exportAll);

    // The last entry's number is proposed.
    EXPECT_EQ(effects.texts("saveDialog"), std::vector<std::string>{"7"});
    EXPECT_EQ(readFile(folder.pathOf("all.html")),
              page({{"30", "третья\r\n"}, {"----", "<script>x()</script>\r\n"}, {"7", "%2 & %1\r\n"}}));
    EXPECT_EQ(effects.texts("shellOpen"), std::vector<std::string>{folder.name1251("all.html")});
}

TEST_F(RootExports, FavouritesExportOfNoFavouritesHasHeaderAndFooterOnly) {
    writeFavourites("");
    effects.saveAnswer = folder.name1251("none");
    favourites->fireOutput(Favourites::Out::exportAll);
    EXPECT_EQ(effects.texts("saveDialog"), std::vector<std::string>{"citrelle"});
    EXPECT_EQ(readFile(folder.pathOf("none.htm")), page({}));
}

}  // namespace
}  // namespace citrelle
