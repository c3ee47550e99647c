/*
 * Builds the tabs and the font button from one table and wires them so that a mouse click and the
 * `choose` input run the same hub for a tab. That hub first raises and lowers the tabs, then fires
 * the strip's outputs. The font button and the start-up timer are wired apart from these hubs.
 */
#include "toolbar/tab_strip.h"

#include <string>

#include "core/win/font.h"
#include "core/win/img_btn.h"
#include "core/win/panel.h"
#include "core/win/timer.h"
#include "core/wiring.h"

namespace citrelle {

namespace {

// A tab or the font button: 85 x 20 at `left`, its four images from
// BITMAP<firstImage> on (normal, hot, pressed, disabled); the hint names the
// tab's key.
struct Button {
    const char* label;
    int left;
    int firstImage;
    const char* hint;
    bool tab;  // a source tab; the font button is a push button
};
// The first four rows are indexed by Tab and the font button is row 4, so the rows must keep the
// enum's order. Tabs start 77 pixels apart but are 85 wide, so neighbours overlap by 8.
constexpr Button kButtons[] = {
    {"Аппрувир", 5, 21, "Апрувированные цитаты (Ctrl+1)", true},
    {"Бездна", 82, 25, "Цитаты Бездны (Ctrl+2)", true},
    {"Лучшие", 159, 29, "Лучшие цитаты портала (Ctrl+3)", true},
    {"Избранное", 236, 33, "Избранное (Ctrl+4; поиск: Ctrl+F)", true},
    {"Шрифт", 316, 37, "Шрифт", false},
};

// A `firstImage` of 25 gives BITMAP25 to BITMAP28, so the table's image numbers step by four.
THIImgBtn& makeButton(Wiring& wire, Win& parent, const Button& b) {
    auto image = [&](int k) { return "BITMAP" + std::to_string(b.firstImage + k); };
    return wire.make<THIImgBtn>(parent, WinSettings{.Left = b.left, .Top = 5, .Width = 85, .Height = 20, .Hint = b.hint},
                                ImgBtnSettings{.Caption = b.label, .ImageNormal = image(0), .ImageHot = image(1),
                                               .ImagePressed = image(2), .ImageDisabled = image(3), .Flat = true,
                                               .Tab = b.tab});
}

}  // namespace

TClassChildPanelEx_DD33B8::TClassChildPanelEx_DD33B8(Win& parent) : Container(In::count, Get::count) {
    Wiring wire(*this);
    panel_ = &make<THIPanel>(parent,
                             WinSettings{.Left = 1, .Top = 1, .Width = 625, .Height = 22, .Align = align::Client,
                                         .Color = webColor(0xFFFBF0)},
                             PanelSettings{.BevelOuter = bevel::None, .BevelInner = bevel::Raised, .BevelWidth = 0,
                                           .BorderWidth = 0});
    // Must come before the wiring below, because `tab` dereferences these pointers.
    for (int t = approved; t <= favourites; ++t) tabs_[t] = &makeButton(wire, *panel_, kButtons[t]);
    font_ = &makeButton(wire, *panel_, kButtons[4]);
    auto& fontDialog = make<THIFont>(FontSettings{.Font = defaultFont(), .AskUser = true});
    auto& startUp = make<THITimer>(TimerSettings{.Interval = 1, .Enabled = true, .AutoStop = 1});

    // Raises `chosen`, lowers the other source tabs in the order A, B, C, D.
    auto inFront = [&](Tab chosen) {
        std::vector<Port> steps{{tab(chosen), THIImgBtn::In::raise}};
        for (int t = approved; t <= favourites; ++t)
            if (t != chosen) steps.emplace_back(tab(static_cast<Tab>(t)), THIImgBtn::In::lower);
        return steps;
    };
    // A click and `choose` take the same steps.
    auto onClick = [&](Tab t, std::initializer_list<Port> outputs) -> THIHub& {
        // Outputs go after the tab steps. For `random` the list is: raise random, lower approved,
        // abyss and favourites, then fire randomTab and sourceChosen.
        std::vector<Port> steps = inFront(t);
        steps.insert(steps.end(), outputs);
        THIHub& chosen = wire.fanOut(steps);
        link(tab(t).click, chosen);
        return chosen;
    };
    // An entry's place in this list is the Tab value that selects it, so the entries must follow
    // the enum's order.
    link(ports().outputs[In::choose], wire.dispatch({
        onClick(approved, {{ports(), Out::approvedTab}, {ports(), Out::sourceChosen}}),
        onClick(abyss, {{ports(), Out::abyssTab}, {ports(), Out::sourceChosen}}),
        onClick(random, {{ports(), Out::randomTab}, {ports(), Out::sourceChosen}}),
        onClick(favourites, {{ports(), Out::favouritesTab}}),
    }));

    // Addresses the buttons directly, since the hub of `random` would also fire randomTab and
    // sourceChosen. The raise stands last because random is lowered here too.
    link(startUp.tick, wire.fanOut({
        {tab(abyss), THIImgBtn::In::lower},
        {tab(random), THIImgBtn::In::lower},
        {tab(favourites), THIImgBtn::In::lower},
        {tab(random), THIImgBtn::In::raise},
    }));
    link(font_->click, fontDialog, THIFont::In::make);
    link(fontDialog.result, ports(), Out::fontPicked);
}

}  // namespace citrelle
