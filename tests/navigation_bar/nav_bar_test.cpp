// The navigation bar in a real main window, driven through its ports the way
// the root drives it, clicked with real mouse and keyboard messages and painted.
#include <functional>
#include <memory>

#include "core/container.h"
#include "core/win/button_ex.h"
#include "core/win/label.h"
#include "core/win/panel.h"
#include "panels/navigation_bar.h"
#include "panels/button_group.h"
#include "tests/support/elements.h"
#include "tests/support/win/picture.h"
#include "tests/support/win/window_fixtures.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {

using test::Picture;
using test::sameColor;

// Runs the navigation bar inside a host element on a real form and checks its layout, captions,
// visibility, clicks and painted pixels. Items go in through send(), values come back through
// read(), and root records what leaves the bar under the bar's own output numbers. Links that open
// an address have no output; they show up in effects->calls instead. Posted clicks and keys take
// effect only when a test pumps messages, while what send() changes is checked at once. The host
// owns the bar, is built after the form and is freed before it, so the bar pointer is valid only
// until TearDown.
const char* const kSite = "http://127.0.0.1:8314";
// Differs from kSite only in the final slash, which is how the click test tells the home link from
// the site link: both carry the same caption.
const char* const kHome = "http://127.0.0.1:8314/";


class NavBarTest : public test::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        host = std::make_unique<MultiElement>(hostFor<NavigationBar>);
        bar = &host->create<NavigationBar>(*form, kSite, kHome);
        // Output k lands on recorder port k, so a recorded port can be compared with
        // NavigationBar::Out directly.
        for (std::uint16_t k = 0; k < NavigationBar::Out::count; ++k) link(host->outputs[k], root, k);
        test::pump();
    }
    void TearDown() override {
        host.reset();
        PanelTest::TearDown();
    }

    // The cast is unchecked: it holds as long as the container's child is a ButtonGroup.
    ButtonGroup& group() { return static_cast<ButtonGroup&>(*bar->buttonGroup().child()); }
    HWND panel() { return bar->panel().handle(); }

    void send(std::uint16_t input, TData d) { host->work(input, d); }
    TData read(std::uint16_t output) {
        TData d;
        host->get(output, d);
        return d;
    }

    std::unique_ptr<MultiElement> host;
    NavigationBar* bar = nullptr;
    test::Recorder root;
};

TEST_F(NavBarTest, DocksAlongTheBottomWithTheButtonsOnTheRightAtAnySize) {
    struct Size {
        int w, h;
    };
    for (Size size : {Size{627, 537}, Size{900, 400}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        resizeClient(size.w, size.h);
        // Windows may limit a window's size, and the rectangles tied to size.w hold only if the
        // width asked for was granted.
        ASSERT_EQ(client().right, size.w);

        struct Expect {
            HWND window;
            HWND within;
            RECT rect;
        };
        HWND groupPanel = group().panel().handle();
        // A rectangle is relative to the window in the second place. At 627 x 537 the bar is (0,
        // 493, 627, 537) and the group panel (434, 1, 626, 43), as 627 - 1 - 192 = 434. At 900 x
        // 400 the group panel moves to x = 707, while the labels keep their places on the left.
        const Expect expected[] = {
            {panel(), form->handle(), {0, size.h - 44, size.w, size.h}},
            // Inside the one-pixel raised bevel.
            {groupPanel, panel(), {size.w - 1 - 192, 1, size.w - 1, 43}},
            {bar->numberLink().handle(), panel(), {5, 5, 156, 22}},
            {bar->homeLink().handle(), panel(), {5, 25, 114, 42}},
            {bar->siteLink().handle(), panel(), {115, 25, 174, 42}},
            {bar->sessionTraffic().handle(), panel(), {175, 5, 332, 22}},
            {bar->totalTraffic().handle(), panel(), {175, 25, 333, 42}},
            {group().addButton().handle(), groupPanel, {0, 0, 190, 15}},
            {group().previousButton().handle(), groupPanel, {0, 15, 90, 40}},
            {group().nextButton().handle(), groupPanel, {100, 15, 190, 40}},
        };
        for (const Expect& e : expected) {
            RECT r = test::rectIn(e.window, e.within);
            EXPECT_TRUE(EqualRect(&r, &e.rect)) << test::windowText(e.window) << ": (" << r.left << "," << r.top
                                                << "," << r.right << "," << r.bottom << ")";
        }
    }
}

TEST_F(NavBarTest, StartsWithItsCaptionsAndEverythingEnabledAndShown) {
    struct Caption {
        HWND window;
        const char* text;
    };
    for (Caption c : {Caption{bar->numberLink().handle(), "----"}, Caption{bar->homeLink().handle(), "127.0.0.1"},
                      Caption{bar->siteLink().handle(), "127.0.0.1"},
                      Caption{bar->sessionTraffic().handle(), "0 Кб за сессию"},
                      Caption{bar->totalTraffic().handle(), "0 Кб всего"},
                      Caption{group().addButton().handle(), "Добавить цитату в избранное"},
                      Caption{group().previousButton().handle(), "<<< Назад"},
                      Caption{group().nextButton().handle(), "Дальше >>>"}}) {
        EXPECT_EQ(test::windowText(c.window), c.text);
        EXPECT_TRUE(IsWindowVisible(c.window)) << c.text;
        EXPECT_TRUE(IsWindowEnabled(c.window)) << c.text;
    }
    TData current = read(NavigationBar::Get::currentNumber);
    EXPECT_EQ(current.type, DataType::String);
    EXPECT_EQ(current.text, "----");
    TData button = read(NavigationBar::Get::previousButton);
    EXPECT_EQ(button.type, DataType::Integer);
    // The button's window handle travels as an Integer. Handles have 32 significant bits on 64-bit
    // Windows too, so widening it through intptr_t gives the HWND back.
    EXPECT_EQ(reinterpret_cast<HWND>(static_cast<std::intptr_t>(button.integer)), group().previousButton().handle());
}

TEST_F(NavBarTest, LinkCaptionsAreTheHostName) {
    struct Case {
        const char* address;
        const char* caption;
    };
    // Port, path, query and fragment are all dropped along with the scheme, and an address that
    // has no scheme still loses its path.
    for (Case c : {Case{"http://127.0.0.1:8314", "127.0.0.1"}, Case{"http://127.0.0.1:8314/", "127.0.0.1"},
                   Case{"https://example.org/path/?q=1", "example.org"}, Case{"http://example.org#top", "example.org"},
                   Case{"example.org/x", "example.org"}}) {
        EXPECT_EQ(linkCaption(c.address), c.caption) << c.address;
    }
}

TEST_F(NavBarTest, QuoteNumberAndTrafficTextsBecomeCaptionsAlsoWhileHidden) {
    struct Case {
        std::uint16_t input;
        TData item;
        THILabel& label;
        std::string caption;
    };
    send(NavigationBar::In::shown, TData::of(0));
    ASSERT_FALSE(IsWindowVisible(panel()));
    // A number may arrive as an Integer or as text, and "12a" shows that text is taken as it
    // stands, not parsed. A null item empties the label instead of leaving the old caption.
    Case cases[] = {
        {NavigationBar::In::number, TData::of(1234), bar->numberLink(), "1234"},
        {NavigationBar::In::number, TData::of("12a"), bar->numberLink(), "12a"},
        {NavigationBar::In::number, TData::of(-7), bar->numberLink(), "-7"},
        {NavigationBar::In::number, TData::null(), bar->numberLink(), ""},
        {NavigationBar::In::sessionTraffic, TData::of("15 Кб за сессию"), bar->sessionTraffic(), "15 Кб за сессию"},
        {NavigationBar::In::totalTraffic, TData::of("2048 Кб всего"), bar->totalTraffic(), "2048 Кб всего"},
    };
    for (Case& c : cases) {
        send(c.input, c.item);
        EXPECT_EQ(c.label.caption(), c.caption);
        EXPECT_EQ(test::windowText(c.label.handle()), c.caption);
    }
    // The null case was the last to set the number, so it is sent again. It goes in as an Integer
    // and must be read back as the String "1234".
    send(NavigationBar::In::number, TData::of(1234));
    TData current = read(NavigationBar::Get::currentNumber);
    EXPECT_EQ(current.type, DataType::String);
    EXPECT_EQ(current.text, "1234");
    EXPECT_TRUE(root.seen.empty()) << "captions fire nothing";
}

TEST_F(NavBarTest, PreviousEnabledAndBarShownFollowTheTruthRule) {
    struct Case {
        const char* what;
        TData item;
        bool truth;
    };
    // Among these items only the Integer 0 is false. The text "0", the empty text, null and even a
    // Real 0 count as true, so a sender must use an Integer to switch something off.
    const Case cases[] = {
        {"Integer 0", TData::of(0), false},     {"Integer 1", TData::of(1), true},
        {"String \"0\"", TData::of("0"), true}, {"empty String", TData::of(""), true},
        {"NULL", TData::null(), true},          {"Real 0", TData::ofReal(0.0), true},
    };
    HWND previousWindow = group().previousButton().handle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // From the other state, so each case shows a change.
        send(NavigationBar::In::previousEnabled, TData::of(c.truth ? 0 : 1));
        send(NavigationBar::In::shown, TData::of(c.truth ? 0 : 1));
        send(NavigationBar::In::previousEnabled, c.item);
        send(NavigationBar::In::shown, c.item);
        EXPECT_EQ(IsWindowEnabled(previousWindow) != FALSE, c.truth);
        // The window's enabled flag and the button's own state, which picks its painted look, have
        // to move together.
        EXPECT_EQ(group().previousButton().state() == ButtonState::disabled, !c.truth);
        // IsWindowVisible also asks about the parents, so this relies on the form being shown.
        EXPECT_EQ(IsWindowVisible(panel()) != FALSE, c.truth);
        // Only "<<< Назад" follows input 3.
        EXPECT_TRUE(IsWindowEnabled(group().nextButton().handle()));
        EXPECT_TRUE(IsWindowEnabled(group().addButton().handle()));
    }
}

TEST_F(NavBarTest, HiddenBarGivesItsRoomToTheClientArea) {
    resizeClient(627, 537);
    WinSettings fill;
    fill.Align = align::Client;
    THIPanel view(*form, fill);
    // Docked after the bar, so it fills what the bar leaves.
    EXPECT_EQ(test::rectIn(view.handle(), form->handle()).bottom, 537 - 44);
    // No pumping in between: the docking is redone within the send itself, first to the full 537
    // and later back to 537 - 44 = 493.
    send(NavigationBar::In::shown, TData::of(0));
    EXPECT_EQ(test::rectIn(view.handle(), form->handle()).bottom, 537);
    send(NavigationBar::In::shown, TData::of(1));
    EXPECT_EQ(test::rectIn(view.handle(), form->handle()).bottom, 537 - 44);
}

TEST_F(NavBarTest, EachClickReachesItsOutputOrOpensItsAddress) {
    struct Case {
        const char* what;
        std::function<HWND()> window;
        int output;          // -1: none
        const char* opened;  // nullptr: nothing
    };
    const Case cases[] = {
        {"next", [&] { return group().nextButton().handle(); }, NavigationBar::Out::next, nullptr},
        {"add", [&] { return group().addButton().handle(); }, NavigationBar::Out::add, nullptr},
        {"previous", [&] { return group().previousButton().handle(); }, NavigationBar::Out::previous, nullptr},
        {"quote number", [&] { return bar->numberLink().handle(); }, NavigationBar::Out::openQuotePage, nullptr},
        {"home page", [&] { return bar->homeLink().handle(); }, -1, kHome},
        {"site", [&] { return bar->siteLink().handle(); }, -1, kSite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root.seen.clear();
        effects->calls.clear();
        test::postClick(c.window());
        test::pumpFor(50);
        // Both sides are checked for each window: a click either fires one output with a null item
        // or opens one address, and does not do both. The home and site links are therefore
        // handled without the root hearing of them.
        if (c.output >= 0) {
            ASSERT_EQ(root.seen.size(), 1u);
            EXPECT_EQ(root.seen[0].first, c.output);
            EXPECT_TRUE(root.seen[0].second.isNull());
        } else {
            EXPECT_TRUE(root.seen.empty());
        }
        if (c.opened) {
            ASSERT_EQ(effects->calls.size(), 1u);
            EXPECT_EQ(effects->calls[0].kind, "shellOpen");
            EXPECT_EQ(effects->calls[0].text, c.opened);
        } else {
            EXPECT_TRUE(effects->calls.empty());
        }
    }
}

TEST_F(NavBarTest, DisabledPreviousButtonFiresNothing) {
    send(NavigationBar::In::previousEnabled, TData::of(0));
    test::postClick(group().previousButton().handle());
    test::pumpFor(50);
    EXPECT_TRUE(root.seen.empty());
}

TEST_F(NavBarTest, SpaceOnTheFocusedButtonClicksIt) {
    struct Case {
        const char* what;
        // The lambdas name their return type because a deduced one would drop the reference and
        // ask for a copy of the button.
        std::function<ThiButtonEx&()> button;
        std::uint16_t output;
    };
    const Case cases[] = {
        {"next", [&]() -> ThiButtonEx& { return group().nextButton(); }, NavigationBar::Out::next},
        {"previous", [&]() -> ThiButtonEx& { return group().previousButton(); }, NavigationBar::Out::previous},
        {"add", [&]() -> ThiButtonEx& { return group().addButton(); }, NavigationBar::Out::add},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root.seen.clear();
        HWND window = c.button().handle();
        SetFocus(window);
        ASSERT_EQ(GetFocus(), window);
        // The last argument follows the layout of keyboard messages: repeat count 1 in the low
        // word and scan code 0x39 above it. The release also sets the top two bits, for a key that
        // was down and is now let go.
        PostMessageW(window, WM_KEYDOWN, VK_SPACE, 0x00390001);
        PostMessageW(window, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001u));
        test::pumpFor(20);
        ASSERT_EQ(root.seen.size(), 1u);
        EXPECT_EQ(root.seen[0].first, c.output);
    }
}

// The bar as it is painted: its colour and bevel, the links' colours, and the
// gradient buttons in each of their states, by the colours of their looks.
TEST_F(NavBarTest, PaintedBarShowsItsColoursAndEachButtonState) {
    // Fixes the size that the pixel positions below are written for: the bar is 627 x 44, so its
    // last column is 626 and its last row 43.
    resizeClient(627, 537);
    send(NavigationBar::In::number, TData::of(1234));
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    {
        Picture p(panel());
        // Bare bar between the traffic labels, which end at x = 333, and the group panel, which
        // starts at 434.
        EXPECT_TRUE(sameColor(p.at(400, 20), RGB(0xFF, 0xFB, 0xF0), 0)) << "bar colour";
        EXPECT_TRUE(sameColor(p.at(300, 0), GetSysColor(COLOR_BTNHIGHLIGHT), 0)) << "raised bevel, top";
        EXPECT_TRUE(sameColor(p.at(0, 20), GetSysColor(COLOR_BTNHIGHLIGHT), 0)) << "raised bevel, left";
        EXPECT_TRUE(sameColor(p.at(300, 43), GetSysColor(COLOR_BTNSHADOW), 0)) << "raised bevel, bottom";
        EXPECT_TRUE(sameColor(p.at(626, 20), GetSysColor(COLOR_BTNSHADOW), 0)) << "raised bevel, right";
        struct Text {
            HWND label;
            COLORREF color;
        };
        for (Text t : {Text{bar->numberLink().handle(), RGB(0, 0, 0xFF)}, Text{bar->homeLink().handle(), RGB(0x42, 0xB6, 0xF4)},
                       Text{bar->siteLink().handle(), RGB(0x42, 0xB6, 0xF4)},
                       Text{bar->sessionTraffic().handle(), RGB(0, 0, 0)}, Text{bar->totalTraffic().handle(), RGB(0, 0, 0)}}) {
            // The text colour is searched for over the whole label, as the place of the strokes
            // depends on the font. The single pixel near the lower right corner has to be clear of
            // them.
            RECT r = test::rectIn(t.label, panel());
            EXPECT_TRUE(p.contains(r, t.color)) << test::windowText(t.label) << " in " << test::show(t.color);
            EXPECT_TRUE(sameColor(p.at(r.right - 2, r.bottom - 1), RGB(0xFF, 0xFB, 0xF0), 0))
                << test::windowText(t.label) << " background";
        }
    }

    // A 90 x 25 button: the column x = 80 is clear of the caption and of the
    // corner curves. Gradient from the first row inside the border to the last.
    auto expectLook = [&](ThiButtonEx& button, ButtonState state) {
        // The table is indexed by the state's number, so its entries must stand in the order of
        // ButtonState.
        const ButtonLook& look = kButtonLooks[static_cast<std::size_t>(state)];
        // An assert inside a lambda leaves only the lambda, so the states after it are still
        // tried.
        ASSERT_EQ(button.state(), state);
        RECT r = test::rectIn(button.handle(), panel());
        Picture p(panel());
        auto at = [&](int x, int y) { return p.at(r.left + x, r.top + y); };
        // Rows 0 and 24 are the border of a button 25 high, so the gradient runs from row 1 to row
        // 23.
        EXPECT_TRUE(sameColor(at(80, 1), resolveColor(look.from))) << "gradient top";
        EXPECT_TRUE(sameColor(at(80, 23), resolveColor(look.to))) << "gradient bottom";
        EXPECT_TRUE(sameColor(at(80, 0), resolveColor(look.border), 0)) << "border, top";
        EXPECT_TRUE(sameColor(at(80, 24), resolveColor(look.border), 0)) << "border, bottom";
        EXPECT_TRUE(sameColor(at(0, 12), resolveColor(look.border), 0)) << "border, left";
        EXPECT_TRUE(sameColor(at(89, 12), resolveColor(look.border), 0)) << "border, right";
        // The corners are rounded, so the corner pixels keep the system's button face colour, not
        // the bar's own colour.
        EXPECT_TRUE(sameColor(at(0, 0), face, 0)) << "outside the corner";
        EXPECT_TRUE(sameColor(at(89, 24), face, 0)) << "outside the corner";
        RECT caption{r.left + 10, r.top + 3, r.left + 70, r.top + 22};
        EXPECT_TRUE(p.contains(caption, resolveColor(look.text))) << "caption";
    };
    ThiButtonEx& nextButton = group().nextButton();
    ThiButtonEx& previousButton = group().previousButton();
    {
        SCOPED_TRACE("normal");
        expectLook(nextButton, ButtonState::normal);
    }
    {
        SCOPED_TRACE("disabled");
        send(NavigationBar::In::previousEnabled, TData::of(0));
        expectLook(previousButton, ButtonState::disabled);
    }
    {
        SCOPED_TRACE("pointer over");
        test::mouseOver(nextButton.handle());
        expectLook(nextButton, ButtonState::over);
    }
    {
        SCOPED_TRACE("pressed");
        // A window of another suite on the same display may take the activation, and
        // the capture with it, while the button is held: it is pressed again until the
        // press holds.
        auto press = [&] {
            return test::pumpUntil([&] {
                // The state is checked before posting, so a press that already holds adds no
                // further message.
                if (nextButton.state() == ButtonState::pressed) return true;
                PostMessageW(nextButton.handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(45, 12));
                return false;
            });
        };
        ASSERT_TRUE(press());
        expectLook(nextButton, ButtonState::pressed);
        // The press may have been lost while the look was checked, and a release without one would
        // not count as a click.
        ASSERT_TRUE(press());
        PostMessageW(nextButton.handle(), WM_LBUTTONUP, 0, MAKELPARAM(45, 12));
        test::pump();
        // However many presses it took, the output fires on the release and just once.
        EXPECT_EQ(root.count(NavigationBar::Out::next), 1u);
    }
}

}  // namespace
}  // namespace citrelle
