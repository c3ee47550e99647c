/*
 * Builds the bar at the bottom of the window: the quote number and two site links on the left, the
 * traffic figures in the middle, and the button group on the right. Incoming values go straight to
 * the labels, and the group's clicks and handles are passed through to the bar's own ports. The
 * home and site links open their fixed addresses here, while a click on the number is only
 * reported outside.
 */
#include "panels/navigation_bar.h"

#include "core/kinds/format_str.h"
#include "core/kinds/win_exec.h"
#include "core/win/label.h"
#include "core/win/panel.h"
#include "panels/button_group.h"

namespace citrelle {

namespace {

const std::uint32_t kHoverColor = webColor(0x800000);
// The pointer over a link shows the hand.
constexpr int kLinkCursor = 45;

// Gives the labels their common height, background and font, so that they differ just in place,
// style, colour and hint.
WinSettings labelWindow(int left, int top, int width, int style, std::uint32_t color, std::string hint = {}) {
    WinSettings s;
    s.Left = left;
    s.Top = top;
    s.Width = width;
    s.Height = 17;
    s.Color = kNavigationBarColor;
    s.Font = defaultFont();
    s.Font.style = style;
    s.Font.color = color;
    s.Hint = std::move(hint);
    return s;
}

LabelSettings linkLook(std::string caption) {
    return LabelSettings{.Caption = std::move(caption),
                         .Alignment = alignment::Left,
                         .HoverColor = kHoverColor,
                         .HoverCursor = kLinkCursor,
                         .HoverUnderline = true,
                         .Link = true};
}

LabelSettings plainLook(std::string caption) {
    return LabelSettings{.Caption = std::move(caption)};
}

}  // namespace

std::string linkCaption(std::string_view address) {
    if (auto scheme = address.find("://"); scheme != std::string_view::npos) address.remove_prefix(scheme + 3);
    address = address.substr(0, address.find_first_of("/?#"));
    // The caption is the host name alone: a port does not fit the link's width.
    address = address.substr(0, address.find(':'));
    return std::string(address);
}

TClassChildPanel_DBF628::TClassChildPanel_DBF628(Win& parent, std::string siteUrl, std::string homeUrl)
    : Container(In::count, Get::count) {
    WinSettings bar;
    bar.Left = 0;
    bar.Top = 493;
    bar.Width = 627;
    bar.Height = 44;
    bar.Align = align::Bottom;
    bar.Color = kNavigationBarColor;
    panel_ = &make<THIPanel>(parent, bar,
                             PanelSettings{.BevelOuter = bevel::None, .BevelInner = bevel::Raised, .BevelWidth = 0,
                                           .BorderWidth = 0});

    const int underline = 4;
    const std::uint32_t blue = webColor(0x0000FF), lightBlue = webColor(0x42B6F4), black = webColor(0x000000);
    // Taken while siteUrl still holds the address: it is moved into openSite further down, as
    // homeUrl is into openHome after its caption is made.
    const std::string siteHost = linkCaption(siteUrl);
    // The labels stand in two rows, at 5 and 25, each 17 high. In the lower row each starts one
    // pixel after the one before ends: 5 + 109 = 114, then 115; 115 + 59 = 174, then 175.
    number_ = &make<THILabel>(*panel_, labelWindow(5, 5, 151, underline, blue, "Перейти на страничку цитаты"),
                              linkLook("----"));
    home_ = &make<THILabel>(*panel_, labelWindow(5, 25, 109, underline, lightBlue, "Домашняя страница"),
                            linkLook(linkCaption(homeUrl)));
    site_ = &make<THILabel>(*panel_, labelWindow(115, 25, 59, underline, lightBlue, siteHost + " - главная страница"),
                            linkLook(siteHost));
    session_ = &make<THILabel>(*panel_, labelWindow(175, 5, 157, 0, black), plainLook("0 Кб за сессию"));
    total_ = &make<THILabel>(*panel_, labelWindow(175, 25, 158, 0, black), plainLook("0 Кб всего"));

    auto& numberText = make<THIFormatStr>(2);
    numberText.Mask = "%1";
    auto& openHome = make<THIWinExec>();
    openHome.FileName = std::move(homeUrl);
    openHome.ShowCommand = 1;
    auto& openSite = make<THIWinExec>();
    openSite.FileName = std::move(siteUrl);
    openSite.ShowCommand = 1;

    // The group sits inside a host element, and the links below name the host's ports, not the
    // group's. It is created on the bar's panel, which therefore has to exist already.
    group_ = &make<MultiElement>(hostFor<ButtonGroup>);
    group_->create<ButtonGroup>(*panel_);

    auto& in = ports().outputs;
    link(in[In::number], numberText);
    link(numberText.result, *number_, THILabel::In::text);
    link(in[In::sessionTraffic], *session_, THILabel::In::text);
    link(in[In::totalTraffic], *total_, THILabel::In::text);
    link(in[In::previousEnabled], *group_, ButtonGroup::In::previousEnabled);
    link(in[In::shown], *panel_, THIPanel::In::visible);

    // The page depends on the quote shown, so the click goes out for the owner of this bar to act
    // on.
    link(number_->click, ports(), Out::openQuotePage);
    link(home_->click, openHome, THIWinExec::In::open);
    link(site_->click, openSite, THIWinExec::In::open);

    link(group_->outputs[ButtonGroup::Out::next], ports(), Out::next);
    // Neither fires; they stay joined all the same.
    link(group_->outputs[ButtonGroup::Out::spare], ports(), Out::spare);
    // This output does fire: ButtonGroup joins the add button's click to it.
    link(group_->outputs[ButtonGroup::Out::add], ports(), Out::add);
    link(group_->outputs[ButtonGroup::Out::previous], ports(), Out::previous);

    // The number is read back from the label's text; the bar keeps no second copy of it.
    link(ports().dataInputs[Get::currentNumber], *number_, THILabel::Get::text);
    link(ports().dataInputs[Get::previousButton], *group_, ButtonGroup::Get::previousHandle);
    link(ports().dataInputs[Get::nextButton], *group_, ButtonGroup::Get::nextHandle);
    link(ports().dataInputs[Get::addButton], *group_, ButtonGroup::Get::addHandle);
}

}  // namespace citrelle
