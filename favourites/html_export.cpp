#include "favourites/html_export.h"

#include "core/kinds/file_part.h"
#include "core/kinds/format_str.h"
#include "core/kinds/if_else.h"
#include "core/kinds/memory.h"
#include "core/kinds/str_list.h"
#include "core/kinds/win_exec.h"
#include "core/win/file_io.h"
#include "core/win/message.h"
#include "core/win/resource_text.h"
#include "core/win/s_dialog.h"
#include "core/wiring.h"
#include "favourites/html_document.h"

namespace citrelle {

namespace {

// A quote's block of its text and its number.
class QuoteBlock : public Element {
public:
    DataInput text;  // unjoined: the front value of the incoming item
    DataInput number;
    Output result;

    void work(std::uint16_t, TData& d) override {
        const std::string quote = readText(d, text);
        d.setText(htmlQuoteBlock(quote, readText(d, number)));
        forward(result, d);
    }
};

// The name the save dialog proposes for a quote number.
class ProposedName : public Element {
public:
    DataInput number;  // unjoined: the front value of the incoming item
    Output result;

    void work(std::uint16_t, TData& d) override {
        d.setText(proposedFileName(readText(d, number)));
        forward(result, d);
    }
};

// Writes the text it reads to the file, whole or not at all: the bytes go
// beside the file and replace it once they are on the disk. `written` or
// `failed` fires with the file's name.
class PageFile : public Element {
public:
    DataInput file;  // unjoined: the front value of the incoming item
    DataInput text;
    Output written;
    Output failed;

    void work(std::uint16_t, TData& d) override {
        const std::string name = readText(d, file);
        TData page;
        read(text, page);
        PendingFile file(name);
        const bool ok = file.write(toText(page)) && file.commit();
        d.setText(name);
        forward(ok ? written : failed, d);
    }
};

}  // namespace

TClassMultiElementEx_DEBF5C::TClassMultiElementEx_DEBF5C(Win& owner, const std::string& homeUrl)
    : Container(In::count, 0) {
    Wiring wire(*this);
    auto& document = make<THIStrList>();
    auto& block = make<QuoteBlock>();
    auto& proposedName = make<ProposedName>();
    auto& dialog = make<THISDialog>(owner);
    dialog.Title = "Сохранить цитату";
    dialog.Filter = "Цитата (*.htm)|*.htm";
    dialog.InitialDir = std::string(".");  // not the bare literal: GCC 12 warns wrongly on its copy
    auto& chosenPath = make<THIMemory>();
    auto& split = make<THIFilePart>();
    split.DropDot = true;
    auto& noExtension = make<THIIf_else>();
    noExtension.Second = TData::of("");
    auto& withHtm = make<THIFormatStr>(1);
    withHtm.Mask = "%1.htm";
    auto& file = make<PageFile>();
    auto& open = make<THIWinExec>();
    auto& failure = make<THIFormatStr>(1);
    failure.Mask = "Не удалось сохранить файл\r\n%1";
    auto& failureBox = make<THIMessage>(owner);
    failureBox.Caption = "Сохранить цитату";
    failureBox.Icon = 1;

    link(ports().outputs[In::header], wire.fanOut({
        {document, THIStrList::In::clear},
        wire.sendText(htmlHeader(resourceText("Str3"), homeUrl), {document, THIStrList::In::add}),
    }));
    link(ports().outputs[In::quote], block);
    link(block.number, ports(), Read::number);
    link(block.result, document, THIStrList::In::add);
    link(ports().outputs[In::footer], wire.sendText(htmlFooter(homeUrl), {document, THIStrList::In::add}));

    link(ports().outputs[In::save], wire.sendValueOf({ports(), Read::number}, proposedName));
    link(proposedName.result, dialog, THISDialog::In::execute);
    link(dialog.chosen, wire.fanOut({chosenPath, split}));
    link(split.extension, noExtension);
    link(noExtension.yes, withHtm);
    link(withHtm.values[0], chosenPath, THIMemory::Get::value);
    link(withHtm.result, file);
    link(noExtension.no, wire.sendValueOf({chosenPath, THIMemory::Get::value}, file));
    link(file.text, document, THIStrList::Get::text);
    link(file.written, open, THIWinExec::In::open);
    link(file.failed, failure);
    link(failure.result, failureBox, THIMessage::In::show);
}

}  // namespace citrelle
