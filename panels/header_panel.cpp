/*
 * Builds the header strip and wires its three jobs: the title and notice texts, the about box, and
 * the reading of the stored font size. The font size path runs through small elements: the folder
 * and a mask give the settings path, a memory keeps it, the ini element reads from it, and a
 * second memory keeps the size for the getter. The notice label is made late, so its inputs pass
 * through NoticeSteps, which decides whether the label is needed yet.
 */
#include "panels/header_panel.h"

#include "core/kinds/format_str.h"
#include "core/kinds/if_else.h"
#include "core/kinds/memory.h"
#include "core/win/button_ex.h"
#include "core/win/dir.h"
#include "core/win/ini.h"
#include "core/win/label.h"
#include "core/win/message.h"
#include "core/win/panel.h"
#include "core/win/resource_text.h"
#include "core/wiring.h"

namespace citrelle {

namespace {

const std::uint32_t kLabelColor = webColor(0xFFFBF0);

WinSettings labelWindow(int left, int width, int align, FontInfo font) {
    return {.Left = left, .Top = 1, .Width = width, .Height = 17, .Align = align, .Color = kLabelColor,
            .Font = std::move(font)};
}

WinSettings noticeWindow() {
    // Hidden while there is no notice, so that the title keeps its width.
    WinSettings window = labelWindow(370, 200, align::Right, defaultFont());
    window.Visible = false;
    return window;
}

// The notice label's inputs `text` and `visible`: most runs never show a
// notice, so an empty text or a hide leaves a label never made as it is.
class NoticeSteps final : public Element {
public:
    // The values equal the label's own port numbers, which lets work() pass the port on unchanged.
    struct In {
        enum : std::uint16_t { text = THILabel::In::text, visible = THILabel::In::visible };
    };
    explicit NoticeSteps(HeaderPanel& header) : header_(header) {}

    void work(std::uint16_t port, TData& d) override {
        const bool nothingToShow = port == In::text ? toText(d).empty() : !isTrue(d);
        // Once the label exists everything goes to it, also an empty text or a hide, or an old
        // notice would stay on screen. Before that, notice() is called, and so builds the label,
        // just for a text that isn't empty or a true `visible`.
        if (header_.noticeIfMade() || !nothingToShow) header_.notice().work(port, d);
    }

private:
    HeaderPanel& header_;
};

}  // namespace

std::string aboutText(const AboutFacts& facts) {
    // The order of the facts matters: the host is the first value for the resource's tags, the
    // folder the second.
    return fillTags(resourceText("Str1"), {facts.siteHost, facts.filesFolder});
}

TClassChildPanelEx_DBA3C8::TClassChildPanelEx_DBA3C8(Win& parent, const AboutFacts& about)
    : Container(In::count, Get::count) {
    Wiring wire(*this);
    panel_ = &make<THIPanel>(parent,
                             WinSettings{.Left = 0, .Top = 24, .Width = 627, .Height = 19, .Align = align::Top,
                                         .Color = webColor(0xFF8040)},
                             PanelSettings{.BevelOuter = bevel::None, .BevelInner = bevel::Raised, .BevelWidth = 1,
                                           .BorderWidth = 1});
    about_ = &make<ThiButtonEx>(*panel_, WinSettings{.Left = 1, .Top = 1, .Width = 20, .Height = 17, .Align = align::Left,
                                                         .Hint = "О программе (F1)"},
                                ButtonExSettings{.Caption = "?", .CornerSize = {2, 2}});
    about_->setAccessibleName("О программе");
    title_ = &make<THILabel>(*panel_, labelWindow(21, 550, align::Client, FontInfo{"Times New Roman", 10, 0, 0, 204}),
                             LabelSettings{.Caption = "Лучшие цитаты портала", .Alignment = alignment::Center});
    credit_ = &make<THILabel>(*panel_, labelWindow(473, 55, align::Right, defaultFont()),
                              LabelSettings{.Caption = "By Dovrane", .Alignment = alignment::Center});
    auto& aboutBox = make<THIMessage>(*panel_);
    aboutBox.Message = aboutText(about);
    aboutBox.Caption = "Citrelle";

    auto& folder = make<THIDir>();
    auto& pathMask = make<THIFormatStr>(1);
    // The mask puts no separator between the folder and the name, so the folder's path has to end
    // with its own: "C:\p\" gives "C:\p\settings.ini".
    pathMask.Mask = "%1settings.ini";
    auto& path = make<THIMemory>();
    auto& ini = make<THIini>(IniSettings{.FileName = {}, .Section = "program", .Key = "font_size"});
    auto& size = make<THIMemory>();

    // pathMask stands before the read because ini takes its file name from the path memory, which
    // the mask's result has to fill first.
    link(ports().outputs[In::readFontSize], wire.fanOut({
        pathMask,
        {ini, THIini::In::read},
    }));
    link(pathMask.values[0], folder, THIDir::Get::path);
    link(pathMask.result, path, THIMemory::In::store);
    link(ini.file, path, THIMemory::Get::value);
    link(ini.result, size, THIMemory::In::store);
    // The event and the fontSize getter draw on the same memory, so a receiver can also ask for
    // the size again later.
    link(size.changed, ports(), Out::fontSizeRead);
    link(ports().dataInputs[Get::fontSize], size, THIMemory::Get::value);
    link(ports().dataInputs[Get::settingsPath], path, THIMemory::Get::value);

    link(ports().outputs[In::title], *title_, THILabel::In::text);
    auto& noticeSteps = make<NoticeSteps>(*this);
    // Compares the incoming notice with an empty text: equal hides the label, different shows it.
    // A text "abc" is thus first set and then made visible; an empty one clears the label and
    // hides it, or does nothing if there is no label yet.
    auto& noNotice = make<THIIf_else>();
    noNotice.Second = TData::of("");
    link(noNotice.yes, wire.sendInt(0, {noticeSteps, NoticeSteps::In::visible}));
    link(noNotice.no, wire.sendInt(1, {noticeSteps, NoticeSteps::In::visible}));
    link(ports().outputs[In::notice], wire.fanOut({
        {noticeSteps, NoticeSteps::In::text},
        noNotice,
    }));
    link(about_->click, aboutBox, THIMessage::In::show);
    link(ports().outputs[In::about], aboutBox, THIMessage::In::show);
}

THILabel& TClassChildPanelEx_DBA3C8::notice() {
    if (!notice_) {
        // The label is made hidden and empty; the `visible` step shows it after the text has been
        // set.
        notice_ = &make<THILabel>(*panel_, noticeWindow(), LabelSettings{.Caption = "", .Alignment = alignment::Right});
    }
    return *notice_;
}

}  // namespace citrelle
