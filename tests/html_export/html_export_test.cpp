// The HTML document builder on its own: the page it writes, the name it
// proposes, where the file goes, cancel and a failed write, all through the
// side-effect recorder.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/container.h"
#include "core/win/resource_text.h"
#include "favourites/html_document.h"
#include "favourites/html_export.h"
#include "tests/support/elements.h"
#include "tests/support/temp_folder.h"
#include "tests/support/win/window_fixtures.h"

namespace citrelle {
namespace {


// Drives the exporter as its neighbours would, through numbered inputs, and checks the resulting
// file and the recorded side effects. The header, quote and footer inputs build up a page; save
// then asks for a file name, writes the page and opens it. The quote's number is not sent but read
// by the exporter from the joined source. Each test sets `saveAnswer` beforehand to play the
// user's choice in the dialog, and the calls pile up until a test clears them.
const std::string kHome = "http://home.example/";

class HtmlExportTest : public test::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        host.create<HtmlExport>(*form, kHome);
        // The exporter pulls the number through this link, so a test changes it by assigning
        // `number.answer`.
        link(host.dataInputs[HtmlExport::Read::number], number);
    }

    // The item is taken by value because work() needs an lvalue it may alter.
    void send(std::uint16_t input, TData d = {}) { host.work(input, d); }
    // A page of one quote, saved where the dialog says.
    void exportQuote(const std::string& text) {
        // The order counts: the header begins a new page, and save comes last because it writes
        // what has been gathered.
        send(HtmlExport::In::header);
        send(HtmlExport::In::quote, TData::of(text));
        send(HtmlExport::In::footer);
        send(HtmlExport::In::save);
    }
    std::string expectedPage(const std::string& text) const {
        // Uses the source's present answer, so compare before changing the number. Each piece is
        // followed by CR LF, the footer too.
        return htmlHeader(resourceText("Str3"), kHome) + "\r\n" + htmlQuoteBlock(text, toText(number.answer)) +
               "\r\n" + htmlFooter(kHome) + "\r\n";
    }

    test::TempFolder folder;
    test::Source number{TData::of("4242")};
    MultiElement host{hostFor<HtmlExport>};
};

TEST_F(HtmlExportTest, TheHeaderTextIsAmongTheProgramsResources) {
    const std::string header = resourceText("Str3");
    // 14 characters are two 6-character tags and the CR LF between them.
    EXPECT_EQ(header.substr(0, 14), "<HTML>\r\n<HEAD>");
    // 27 is 2 for the CR LF, 13 for the opening tag, 8 for the word and 4 for the closing tag.
    // This also shows that no break follows and that the address is still the placeholder %1.
    EXPECT_EQ(header.substr(header.size() - 27), "\r\n<A HREF=\"%1\">Citrelle</A>");
}

TEST_F(HtmlExportTest, WritesThePageWhereTheDialogSaysAndOpensIt) {
    // The folder has to exist, or the third case would end as a failed write.
    std::filesystem::create_directory(folder.pathOf("q.v"));
    const struct {
        std::string chosen;
        std::string saved;
    } cases[] = {
        {"quote", "quote.htm"},            // no extension: ".htm" appended
        {"quote.html", "quote.html"},      // kept as chosen
        {"q.v\\quote", "q.v\\quote"},      // the folder's '.' counts as the extension's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Drops the previous case's calls, since the checks below expect exactly one opened file.
        effects->calls.clear();
        effects->saveAnswer = folder.name1251(c.chosen);
        exportQuote("abc\r\n");
        EXPECT_EQ(test::fileContent(folder.pathOf(c.saved)), expectedPage("abc\r\n"));
        EXPECT_EQ(effects->texts("shellOpen"), std::vector<std::string>{folder.name1251(c.saved)});
        EXPECT_TRUE(effects->texts("messageBox").empty());
    }
}

TEST_F(HtmlExportTest, TheDialogProposesTheNumberAndBelongsToTheMainWindow) {
    const struct {
        TData number;
        std::string proposed;
    } cases[] = {
        {TData::of("4242"), "4242"},
        {TData::of("----"), "citrelle"},
        {TData::of("..\\evil"), "citrelle"},
        {TData::null(), "citrelle"},
    };
    for (const auto& c : cases) {
        effects->calls.clear();
        number.answer = c.number;
        // Save is sent without a page; the proposed name depends on the number alone.
        send(HtmlExport::In::save);
        // Stops here on any other count, because the next line indexes the first call.
        ASSERT_EQ(effects->calls.size(), 1u);
        const SaveDialogRequest& asked = effects->calls[0].dialog;
        EXPECT_EQ(asked.initialName, c.proposed);
        EXPECT_EQ(asked.title, "Сохранить цитату");
        EXPECT_EQ(asked.filter, "Цитата (*.htm)|*.htm");
        EXPECT_EQ(asked.initialDir, ".");
        EXPECT_EQ(asked.owner, reinterpret_cast<std::uintptr_t>(form->handle()));
    }
}

TEST_F(HtmlExportTest, CancelWritesAndOpensNothing) {
    // An empty optional stands for a cancelled dialog.
    effects->saveAnswer.reset();
    exportQuote("abc\r\n");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    // Proves the dialog was reached, so the empty folder is due to the cancel.
    EXPECT_EQ(effects->texts("saveDialog").size(), 1u);
    EXPECT_TRUE(effects->texts("shellOpen").empty());
}

TEST_F(HtmlExportTest, AFailedWriteIsToldNamingTheFileAndNothingIsOpened) {
    // The subfolder is never created, which makes the write fail.
    const std::string file = folder.name1251("нет такой папки\\quote.htm");
    effects->saveAnswer = file;
    exportQuote("abc\r\n");
    ASSERT_EQ(effects->texts("messageBox"), std::vector<std::string>{"Не удалось сохранить файл\r\n" + file});
    // The message box is the last call, as nothing is opened after it.
    const test::SideEffectCall& box = effects->calls.back();
    EXPECT_EQ(box.caption, "Сохранить цитату");
    EXPECT_EQ(box.flags, mb::Ok | mb::IconError);
    EXPECT_EQ(box.owner, reinterpret_cast<std::uintptr_t>(form->handle()));
    EXPECT_TRUE(effects->texts("shellOpen").empty());
}

TEST_F(HtmlExportTest, AnOlderLongerFileIsReplacedWholeAndNoPartIsLeft) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // export. Its 100000 bytes exceed the page, so a leftover tail would show in the comparison.
    std::ofstream(folder.pathOf("quote.htm"), std::ios::binary) << std::string(100000, 'x');
    effects->saveAnswer = folder.name1251("quote.htm");
    exportQuote("<b>\"%2\"</b>\r\n");
    EXPECT_EQ(test::fileContent(folder.pathOf("quote.htm")), expectedPage("<b>\"%2\"</b>\r\n"));
    EXPECT_FALSE(std::filesystem::exists(folder.pathOf("quote.htm.part")));
}

TEST_F(HtmlExportTest, EachPageStartsAfreshWithItsHeader) {
    effects->saveAnswer = folder.name1251("first.htm");
    exportQuote("one\r\n");
    effects->saveAnswer = folder.name1251("second.htm");
    exportQuote("two\r\n");
    // Had the second header not dropped the first page, "one" would appear in this file as well.
    EXPECT_EQ(test::fileContent(folder.pathOf("second.htm")), expectedPage("two\r\n"));
}

}  // namespace
}  // namespace citrelle
