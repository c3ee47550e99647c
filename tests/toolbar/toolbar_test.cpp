// The main toolbar in a real main window: which tab is drawn in front after
// each click, what each click sends to the root, the font dialog through the
// side-effect seam, and the tabs reached and pressed with the keyboard.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/container.h"
#include "core/win/img_btn.h"
#include "core/win/panel.h"
#include "tests/support/elements.h"
#include "tests/support/win/picture.h"
#include "tests/support/win/window_fixtures.h"
#include "tests/support/win/window_helpers.h"
#include "toolbar/main_toolbar.h"
#include "toolbar/tab_strip.h"

namespace citrelle {
namespace {


// Builds the toolbar in `form` with every output recorded.
struct ToolbarUnderTest {
    explicit ToolbarUnderTest(Win& form) : host(std::make_unique<MultiElement>(hostFor<MainToolbar>)) {
        toolbar = &host->create<MainToolbar>(form);
        for (std::uint16_t k = 0; k < MainToolbar::Out::count; ++k) link(host->outputs[k], root, k);
    }
    TabStrip& strip() { return static_cast<TabStrip&>(*toolbar->tabStrip().child()); }
    HWND tab(TabStrip::Tab t) { return strip().tab(t).handle(); }

    // The stacking order of the buttons, top first: A to D for the tabs, F for the font button.
    std::string order() {
        std::string letters;
        for (HWND w = GetWindow(strip().panel().handle(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
            for (int t = TabStrip::approved; t <= TabStrip::favourites; ++t)
                if (w == tab(static_cast<TabStrip::Tab>(t))) letters += static_cast<char>('A' + t);
            if (w == strip().fontButton().handle()) letters += 'F';
        }
        return letters;
    }

    std::unique_ptr<MultiElement> host;
    MainToolbar* toolbar = nullptr;
    test::Recorder root;
};

class ToolbarTest : public test::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        bar = std::make_unique<ToolbarUnderTest>(*form);
        // The start-up timer ticks once the messages are pumped.
        ASSERT_TRUE(test::pumpUntil([&] { return bar->order() == "CFABD"; }));
    }
    void TearDown() override {
        bar.reset();
        PanelTest::TearDown();
    }

    // Clicks `button` and returns the outputs it fired, as "port", or "port:value" for an integer.
    std::vector<std::string> click(HWND button) {
        bar->root.seen.clear();
        test::postClick(button);
        test::pumpUntil([&] { return !bar->root.seen.empty(); });
        return fired();
    }
    std::vector<std::string> fired() {
        std::vector<std::string> out;
        for (const auto& [port, item] : bar->root.seen)
            out.push_back(std::to_string(port) + (item.type == DataType::Integer ? ":" + toText(item) : ""));
        return out;
    }

    std::unique_ptr<ToolbarUnderTest> bar;
};

TEST_F(ToolbarTest, StartsWithTheBestQuotesTabInFrontAndFiresNothing) {
    EXPECT_EQ(bar->order(), "CFABD");
    test::pumpFor(50);
    EXPECT_EQ(bar->order(), "CFABD");
    EXPECT_TRUE(bar->root.seen.empty());
}

TEST_F(ToolbarTest, EachTabComesToTheFrontAndFiresItsOutputs) {
    struct Step {
        TabStrip::Tab tab;
        const char* order;  // top first, after the click
        std::vector<std::string> outputs;
    };
    const Step steps[] = {
        {TabStrip::approved, "AFBCD", {"9:2", "11"}},
        {TabStrip::abyss, "BFACD", {"7", "11"}},
        {TabStrip::random, "CFABD", {"8", "11"}},
        // The favourites tab toggles: twice in a row, in front both times, hiding nothing.
        {TabStrip::favourites, "DFABC", {"1"}},
        {TabStrip::favourites, "DFABC", {"1"}},
        // A source tab while the favourites are shown: the source first, then the favourites hidden.
        {TabStrip::abyss, "BFACD", {"7", "11"}},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("click " + std::to_string(++n));
        EXPECT_EQ(click(bar->tab(s.tab)), s.outputs);
        EXPECT_EQ(bar->order(), s.order);
    }
}

TEST_F(ToolbarTest, FontDialogAlwaysOpensAtTheToolbarsOwnFont) {
    const FontInfo chosen{"Arial", 14, 3, 0x0000FF, 204};
    effects->fontAnswer = chosen;
    HWND fontButton = bar->strip().fontButton().handle();
    EXPECT_EQ(click(fontButton), std::vector<std::string>{"10"});
    ASSERT_EQ(bar->root.last().type, DataType::Font);
    ASSERT_TRUE(bar->root.last().font);
    EXPECT_EQ(*bar->root.last().font, chosen);

    // Cancel: nothing goes out.
    effects->fontAnswer.reset();
    bar->root.seen.clear();
    test::postClick(fontButton);
    ASSERT_TRUE(test::pumpUntil([&] { return effects->calls.size() == 2; }));
    test::pump();
    EXPECT_TRUE(bar->root.seen.empty());

    const FontInfo own{"MS Sans Serif", 8, 0, 0, 1};
    for (const auto& call : effects->calls) {
        EXPECT_EQ(call.kind, "fontDialog");
        EXPECT_EQ(call.font, own);
    }
    // The font button stays where it was among the tabs.
    EXPECT_EQ(bar->order(), "CFABD");
}

TEST_F(ToolbarTest, TabsCarryTheirLabelsAndArePressedWithTheSpaceKey) {
    struct Case {
        HWND button;
        const char* label;
    };
    const Case cases[] = {
        {bar->tab(TabStrip::approved), "Аппрувир"}, {bar->tab(TabStrip::abyss), "Бездна"},
        {bar->tab(TabStrip::random), "Лучшие"},     {bar->tab(TabStrip::favourites), "Избранное"},
        {bar->strip().fontButton().handle(), "Шрифт"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(test::windowText(c.button), c.label);
        EXPECT_TRUE(GetWindowLongW(c.button, GWL_STYLE) & WS_TABSTOP);
    }

    // Tab visits every button, through the toolbar's panels.
    std::vector<HWND> visited;
    HWND at = bar->tab(TabStrip::random);
    for (int i = 0; i < 5; ++i) {
        visited.push_back(at);
        at = GetNextDlgTabItem(form->handle(), at, FALSE);
    }
    for (const Case& c : cases) EXPECT_NE(std::find(visited.begin(), visited.end(), c.button), visited.end()) << c.label;

    HWND abyss = bar->tab(TabStrip::abyss);
    SetFocus(abyss);
    ASSERT_EQ(GetFocus(), abyss);
    bar->root.seen.clear();
    PostMessageW(abyss, WM_KEYDOWN, VK_SPACE, 0x00390001);
    PostMessageW(abyss, WM_KEYUP, VK_SPACE, 0xC0390001);
    ASSERT_TRUE(test::pumpUntil([&] { return bar->root.seen.size() == 2; }));
    EXPECT_EQ(fired(), (std::vector<std::string>{"7", "11"}));
    EXPECT_EQ(bar->order(), "BFACD");
}

TEST_F(ToolbarTest, FillsTheTopOfTheWindowWithTheTabsOverlapping) {
    resizeClient(627, 537);
    EXPECT_TRUE(test::sameRect(test::rectInParent(bar->toolbar->panel().handle()), RECT{0, 0, 627, 24}));
    EXPECT_TRUE(test::sameRect(test::rectInParent(bar->strip().panel().handle()), RECT{0, 0, 627, 24}));
    const int lefts[] = {5, 82, 159, 236};
    for (int t = TabStrip::approved; t <= TabStrip::favourites; ++t)
        EXPECT_TRUE(test::sameRect(test::rectInParent(bar->tab(static_cast<TabStrip::Tab>(t))),
                                   RECT{lefts[t], 5, lefts[t] + 85, 25}));
    EXPECT_TRUE(test::sameRect(test::rectInParent(bar->strip().fontButton().handle()), RECT{316, 5, 401, 25}));
}

// The main window's message loop moves the focus with the Tab key.
class ToolbarKeyboardTest : public test::WindowTest {};

TEST_F(ToolbarKeyboardTest, TabKeyInTheMessageLoopMovesTheFocusToTheNextButton) {
    ToolbarUnderTest bar(*form);
    ASSERT_TRUE(test::pumpUntil([&] { return bar.order() == "CFABD"; }));
    HWND start = bar.tab(TabStrip::random);
    SetFocus(start);
    ASSERT_EQ(GetFocus(), start);
    static HWND focusAfterTab;
    static HWND formWindow;
    focusAfterTab = nullptr;
    formWindow = form->handle();
    HWND next = bar.strip().fontButton().handle();
    PostMessageW(start, WM_KEYDOWN, VK_TAB, 0x000F0001);
    // Runs after the key, from the loop: notes the focus and closes the window.
    SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        focusAfterTab = GetFocus();
        PostMessageW(formWindow, WM_CLOSE, 0, 0);
    });
    form->run();
    EXPECT_EQ(focusAfterTab, next);
}

}  // namespace
}  // namespace citrelle
