// The window kinds of the panels with real windows, real mouse and keyboard
// messages and real painting: links, image buttons, gradient buttons, bevelled
// panels and message boxes.
#include <memory>

#include "core/win/button_ex.h"
#include "core/win/img_btn.h"
#include "core/win/label.h"
#include "core/win/message.h"
#include "core/win/panel.h"
#include "tests/support/elements.h"
#include "tests/support/win/picture.h"
#include "tests/support/win/window_fixtures.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {

using test::PanelTest;
using test::Picture;
using test::sameColor;

// Plays the user's part against links, image buttons, gradient buttons, panels and message boxes.
// Posted or sent window messages stand for mouse and keyboard, pumping the message loop lets them
// take effect, and the result is read from control state, from recorders linked to the outputs, or
// from pixels of a captured picture. Message boxes are the exception: a fake effects object logs
// each call and supplies the answer, so no dialog waits for a user. Controls are placed by the
// helper here, whose coordinates the pixel probes rely on.
WinSettings box(int left, int top, int width, int height) {
    WinSettings s;
    s.Left = left;
    s.Top = top;
    s.Width = width;
    s.Height = height;
    return s;
}

// ---- Links ----------------------------------------------------------------

class LinkTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        WinSettings s = box(20, 20, 120, 17);
        s.Color = webColor(0xFFFBF0);
        s.Font.style = 4;  // underlined at rest
        s.Font.color = webColor(0x0000FF);
        // The font underlines at rest and HoverUnderline is on as well, so the tests can see what
        // the end of a hover does to an underline the font asked for.
        label = std::make_unique<THILabel>(*form, s,
                                          LabelSettings{.Caption = "1234",
                                                        .HoverColor = webColor(0x800000),
                                                        .HoverCursor = 45,
                                                        .HoverUnderline = true,
                                                        .Link = true});
        test::pump();
    }
    void TearDown() override {
        // The label was built on the form, so it goes before the base class tears down.
        label.reset();
        PanelTest::TearDown();
    }

    // The text's pixels of `color`, and the longest line of them (an underline runs under the whole text).
    bool drawnIn(COLORREF color) const { return Picture(label->handle()).contains(area(), color); }
    // Strokes of the glyphs make short runs and an underline a long one, so the run length tells
    // whether the text is underlined.
    int underlineIn(COLORREF color) const { return Picture(label->handle()).longestRun(area(), color); }
    // The label's whole client area, matching the 120 x 17 box it was created with.
    RECT area() const { return RECT{0, 0, 120, 17}; }

    std::unique_ptr<THILabel> label;
};

TEST_F(LinkTest, HoverTurnsTheLinkDarkRedAndUnderlinedThenBackWithoutUnderline) {
    const COLORREF blue = RGB(0, 0, 0xFF), darkRed = RGB(0x80, 0, 0);
    // The colours at rest are checked first; otherwise the later checks for absent blue could pass
    // on a label that never drew any.
    ASSERT_TRUE(drawnIn(blue));
    EXPECT_GE(underlineIn(blue), 15) << "the font asks for an underline";

    test::mouseOver(label->handle());
    ASSERT_TRUE(label->hovered());
    EXPECT_EQ(label->currentColor(), darkRed);
    EXPECT_TRUE(drawnIn(darkRed));
    EXPECT_FALSE(drawnIn(blue));
    EXPECT_GE(underlineIn(darkRed), 15);
    // The pointer is the hand over a link.
    SendMessageW(label->handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(label->handle()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // System cursors are shared, so loading one again gives the same handle and the two can be
    // compared.
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));

    test::mouseLeave(label->handle());
    EXPECT_FALSE(label->hovered());
    EXPECT_EQ(label->currentColor(), blue);
    EXPECT_TRUE(drawnIn(blue));
    EXPECT_FALSE(drawnIn(darkRed));
    // The hover took the underline away, also the one the font asked for.
    EXPECT_LT(underlineIn(blue), 15);
}

TEST_F(LinkTest, ClickFiresOnceWithNullAndTextInputSetsTheCaption) {
    test::Recorder clicks;
    link(label->click, clicks);
    test::postClick(label->handle());
    ASSERT_TRUE(test::pumpUntil([&] { return !clicks.seen.empty(); }, 2000));
    // One more round of the loop gives a second, unwanted click the chance to arrive before the
    // count.
    test::pump();
    ASSERT_EQ(clicks.seen.size(), 1u);
    EXPECT_TRUE(clicks.seen[0].second.isNull());

    // The input gets a list of two values, and only the first becomes the caption.
    TData two = TData::of("первая");
    two.append(TData::of("вторая"));
    label->work(THILabel::In::text, two);
    TData caption;
    label->get(THILabel::Get::text, caption);
    EXPECT_EQ(caption.type, DataType::String);
    EXPECT_EQ(caption.text, "первая");
    EXPECT_EQ(test::windowText(label->handle()), "первая");
}

TEST_F(LinkTest, ALinkIsATabStopThatShowsTheFocusAndFollowsEnter) {
    WinSettings s = box(20, 40, 120, 17);
    s.Color = webColor(0xFFFBF0);
    // Starts at row 40, below the link, which ends at row 37, so neither covers the other.
    THILabel plain(*form, s, LabelSettings{.Caption = "0 Кб всего"});
    struct Case {
        const char* name;
        THILabel& label;
        bool link;
    };
    // Both labels go through the same steps. The tab stop and the clicks belong to the link alone,
    // but the focus frame is expected on both once they are given the focus.
    const Case cases[] = {{"link", *label, true}, {"plain label", plain, false}};
    test::Recorder clicks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND hwnd = c.label.handle();
        EXPECT_EQ((GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_TABSTOP) != 0, c.link);
        // The recorder serves both labels, so clicks from the previous round are dropped.
        clicks.seen.clear();
        link(c.label.click, clicks);
        // The focus is moved away first, so the picture taken before shows the label unfocused.
        SetFocus(form->handle());
        test::pump();
        const Picture before(hwnd);
        SetFocus(hwnd);
        test::pump();
        // The dotted frame runs along the edge.
        const Picture focused(hwnd);
        int changed = 0;
        // A dotted frame alters only some pixels of the top row, so the test asks for more than 20
        // of 120 rather than all.
        for (int x = 0; x < 120; ++x) changed += focused.at(x, 0) != before.at(x, 0);
        EXPECT_GT(changed, 20);
        // Enter, and a click asked for by message (an assistive tool's default action).
        SendMessageW(hwnd, WM_KEYDOWN, VK_RETURN, 0x001C0001);
        SendMessageW(hwnd, BM_CLICK, 0, 0);
        // The link answers once to Enter and once to the message; the plain label ignores both.
        EXPECT_EQ(clicks.seen.size(), c.link ? 2u : 0u);
    }
}

TEST_F(PanelTest, LabelWithoutHoverSettingsKeepsItsLookUnderThePointer) {
    WinSettings s = box(20, 20, 120, 17);
    s.Color = webColor(0xFFFBF0);
    THILabel label(*form, s, LabelSettings{.Caption = "0 Кб всего"});
    test::mouseOver(label.handle());
    // Without a hover colour of its own the label keeps its black text, although the pointer is
    // over it.
    EXPECT_EQ(label.currentColor(), RGB(0, 0, 0));
    EXPECT_FALSE(label.underlined());
    EXPECT_TRUE(Picture(label.handle()).contains(RECT{0, 0, 120, 17}, RGB(0, 0, 0)));
    SendMessageW(label.handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(label.handle()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_NE(GetCursor(), LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));
}

// ---- Image buttons ----------------------------------------------------------

// The test program carries TESTNORMAL (red), TESTHOT (blue) and TESTPRESSED (green), 8 x 8.
const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 160, 0);

// Has no TearDown of its own: each test holds its button in a local pointer, so the button is gone
// before the base class tears down.
class ImgBtnTest : public PanelTest {
protected:
    // An empty name means that the state has no image of its own.
    static ImgBtnSettings images(std::string normal, std::string hot, std::string pressed, bool flat) {
        ImgBtnSettings s;
        s.ImageNormal = std::move(normal);
        s.ImageHot = std::move(hot);
        s.ImagePressed = std::move(pressed);
        s.Flat = flat;
        return s;
    }
    // The button is 16 x 16 while the test images are 8 x 8, which leaves a margin where the
    // background shows.
    std::unique_ptr<THIImgBtn> make(ImgBtnSettings s) {
        auto b = std::make_unique<THIImgBtn>(*form, box(20, 20, 16, 16), s);
        test::pump();
        return b;
    }
    // The image corner and a point beside the image.
    static COLORREF image(const THIImgBtn& b) { return Picture(b.handle()).at(3, 3); }
    // Point (12, 12) lies outside the 8 x 8 image but inside the 16 x 16 button.
    static COLORREF beside(const THIImgBtn& b) { return Picture(b.handle()).at(12, 12); }
};

TEST_F(ImgBtnTest, EachStateDrawsItsImage) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // A hot image is set although the button is not flat, to show that flatness decides whether it
    // is used.
    auto plain = make(images("TESTNORMAL", "TESTHOT", "", false));
    EXPECT_TRUE(sameColor(image(*plain), kRed, 0));
    EXPECT_TRUE(sameColor(beside(*plain), face, 0));

    // Held down without a pressed image: still the normal one.
    PostMessageW(plain->handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    test::pump();
    // The button must really be down here, or the red image below would prove nothing.
    ASSERT_TRUE(SendMessageW(plain->handle(), BM_GETSTATE, 0, 0) & BST_PUSHED);
    EXPECT_TRUE(sameColor(image(*plain), kRed, 0));
    // The press is ended before the hover check, so the two states do not mix.
    PostMessageW(plain->handle(), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    test::pump();

    // Not flat: the pointer over it changes nothing.
    test::mouseOver(plain->handle());
    EXPECT_TRUE(sameColor(image(*plain), kRed, 0));
    test::mouseLeave(plain->handle());

    // Disabled without a disabled image: no image at all.
    plain->setEnabled(false);
    // Unlike the pressed state, the disabled one does not fall back to the normal image, so the
    // spot shows the button face.
    EXPECT_TRUE(sameColor(image(*plain), face, 0));
}

TEST_F(ImgBtnTest, PressedAndHotImagesWhenSet) {
    auto flat = make(images("TESTNORMAL", "TESTHOT", "TESTPRESSED", true));
    test::mouseOver(flat->handle());
    ASSERT_TRUE(flat->hot());
    // Flat and under the pointer, the button shows its hot image, unlike the one in the test
    // above.
    EXPECT_TRUE(sameColor(image(*flat), kBlue, 0));

    PostMessageW(flat->handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    test::pump();
    // The pointer is still over the button, so pressed takes precedence over hot.
    EXPECT_TRUE(sameColor(image(*flat), kGreen, 0));

    test::Recorder clicks;
    // Linked only after the press, so the one click recorded comes from the release.
    link(flat->click, clicks);
    PostMessageW(flat->handle(), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    test::pump();
    ASSERT_EQ(clicks.seen.size(), 1u);
    EXPECT_TRUE(clicks.seen[0].second.isNull());
}

TEST_F(ImgBtnTest, MissingResourceDrawsNoImage) {
    // A name that matches no resource still gives a working button, which shows its face where the
    // image would be.
    auto b = make(images("NOSUCHBITMAP", "", "", false));
    EXPECT_TRUE(sameColor(image(*b), GetSysColor(COLOR_BTNFACE), 0));
}

// ---- Gradient buttons -------------------------------------------------------

class ButtonExTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        WinSettings s = box(20, 20, 90, 25);
        s.Hint = "Следующая цитата";
        ButtonExSettings look;
        look.Caption = "Дальше >>>";
        look.CornerSize = {10, 10};
        button = std::make_unique<ThiButtonEx>(*form, s, look);
        link(button->click, clicks);
        test::pump();
    }
    void TearDown() override {
        // The button goes first, while the form and the recorder it is linked to are still there.
        button.reset();
        PanelTest::TearDown();
    }

    std::unique_ptr<ThiButtonEx> button;
    test::Recorder clicks;
};

TEST_F(ButtonExTest, CaptionIsTheWindowTextForScreenReaders) {
    // The button is looked up among the form's children by its text, the way a screen reader would
    // come to know it.
    EXPECT_EQ(test::findChild(form->handle(), "Дальше >>>"), button->handle());
    EXPECT_EQ(button->caption(), "Дальше >>>");
}

TEST_F(ButtonExTest, ClickGivesFocusAndFiresACopyOfData) {
    ButtonExSettings sevens;
    sevens.Caption = "x";
    sevens.Data = TData::of(7);
    ThiButtonEx withData(*form, box(20, 60, 90, 25), sevens);
    test::Recorder got;
    link(withData.click, got);
    // The receiver overwrites the item it is handed. If the button passed its own data instead of
    // a copy, the second click would deliver the text and not 7.
    got.onWork = [](std::uint16_t, TData& d) { d = TData::of("changed downstream"); };
    for (int i = 0; i < 2; ++i) {
        test::postClick(withData.handle());
        test::pump();
    }
    ASSERT_EQ(got.seen.size(), 2u);
    EXPECT_EQ(got.seen[1].second.type, DataType::Integer);
    EXPECT_EQ(got.seen[1].second.integer, 7);
    EXPECT_EQ(GetFocus(), withData.handle());

    test::postClick(button->handle());
    test::pump();
    ASSERT_EQ(clicks.seen.size(), 1u);
    // This button was given no data, so its click carries a null item.
    EXPECT_TRUE(clicks.seen[0].second.isNull());
}

TEST_F(ButtonExTest, ReleaseOutsideDoesNotClick) {
    PostMessageW(button->handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 12));
    test::pump();
    EXPECT_EQ(button->state(), ButtonState::pressed);
    // Column 200 is well outside the 90-pixel button, while the mouse button is still held.
    PostMessageW(button->handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 12));
    test::pump();
    EXPECT_NE(button->state(), ButtonState::pressed);
    PostMessageW(button->handle(), WM_LBUTTONUP, 0, MAKELPARAM(200, 12));
    test::pump();
    EXPECT_TRUE(clicks.seen.empty());
    // The mouse capture must end with the release even when no click comes of it, or other windows
    // would get no mouse input.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ButtonExTest, SpaceAndEnterClickTheFocusedButton) {
    SetFocus(button->handle());
    ASSERT_EQ(GetFocus(), button->handle());
    PostMessageW(button->handle(), WM_KEYDOWN, VK_SPACE, 0x00390001);
    test::pump();
    EXPECT_EQ(button->state(), ButtonState::pressed);
    EXPECT_TRUE(clicks.seen.empty()) << "a button clicks when Space is released";
    // The two top bits mark a key that was down and is now released, as Windows sends them with
    // WM_KEYUP.
    PostMessageW(button->handle(), WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001u));
    test::pump();
    EXPECT_EQ(clicks.seen.size(), 1u);
    EXPECT_EQ(button->state(), ButtonState::normal);

    PostMessageW(button->handle(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
    test::pump();
    // Enter clicks as soon as it goes down, with no release sent, whereas Space waits for the key
    // to come up.
    EXPECT_EQ(clicks.seen.size(), 2u);

    // Other keys do nothing.
    PostMessageW(button->handle(), WM_KEYDOWN, 'A', 0x001E0001);
    PostMessageW(button->handle(), WM_KEYUP, 'A', static_cast<LPARAM>(0xC01E0001u));
    test::pump();
    EXPECT_EQ(clicks.seen.size(), 2u);
}

TEST_F(ButtonExTest, FocusShowsADottedFrame) {
    SetFocus(form->handle());
    test::pump();
    Picture before(button->handle());
    SetFocus(button->handle());
    test::pump();
    Picture focused(button->handle());
    // The frame runs three pixels inside the edge, over the gradient.
    int changed = 0;
    // Columns 3 to 86 are the 90-pixel width less three at each side. The frame is dotted, so only
    // part of these 84 pixels change.
    for (int x = 3; x < 87; ++x) changed += focused.at(x, 3) != before.at(x, 3);
    EXPECT_GT(changed, 20);
    EXPECT_EQ(focused.at(45, 12), before.at(45, 12)) << "the caption stays as it was";
}

TEST_F(ButtonExTest, DisabledButtonIgnoresMouseAndKeys) {
    TData off = TData::of(0);
    button->work(ThiButtonEx::In::enabled, off);
    EXPECT_EQ(button->state(), ButtonState::disabled);
    // Posting straight to the handle skips the routing by which Windows keeps user input from a
    // disabled window, so the button itself has to refuse all three.
    test::postClick(button->handle());
    PostMessageW(button->handle(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
    PostMessageW(button->handle(), BM_CLICK, 0, 0);
    test::pump();
    EXPECT_TRUE(clicks.seen.empty());
}

TEST_F(ButtonExTest, AClickAskedForByMessageClicks) {
    // An assistive tool's default action comes as BM_CLICK, as to any push button.
    SendMessageW(button->handle(), BM_CLICK, 0, 0);
    // SendMessageW returns only after the message is handled, so the click is already recorded and
    // no pumping is needed.
    EXPECT_EQ(clicks.seen.size(), 1u);
}

// ---- Panels -----------------------------------------------------------------

TEST_F(PanelTest, BevelsArePaintedFromTheEdgeInwardAndChildrenDockInside) {
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF fill = RGB(0xFF, 0xFB, 0xF0);
    WinSettings s = box(10, 10, 100, 60);
    s.Color = webColor(0xFFFBF0);
    // The two bevels run in opposite directions and the border differs in width, so swapped or
    // misplaced rings would show in the probes.
    THIPanel panel(*form, s, PanelSettings{.BevelOuter = bevel::Lowered, .BevelInner = bevel::Raised,
                                           .BevelWidth = 2, .BorderWidth = 3});
    WinSettings docked = box(0, 0, 30, 30);
    docked.Align = align::Right;
    THIPanel child(panel, docked);
    test::pump();

    // Outer bevel (2 lowered), border (3 plain), inner bevel (2 raised): 7 pixels to the children.
    EXPECT_EQ(panel.frameWidth(), 7);
    // 100 - 7 = 93 on the right and 60 - 7 = 53 at the bottom. Docking right keeps the child's
    // width but stretches its height from 30 to 46.
    EXPECT_EQ(test::rectIn(child.handle(), panel.handle()).right, 93);
    EXPECT_EQ(test::rectIn(child.handle(), panel.handle()).top, 7);
    EXPECT_EQ(test::rectIn(child.handle(), panel.handle()).bottom, 53);

    Picture p(panel.handle());
    struct Probe {
        int x, y;
        COLORREF expected;
    };
    // From the left, columns 0-1 are the outer bevel, 2-4 the border and 5-6 the inner bevel.
    // Lowered means dark at left and top and light at right and bottom; raised is the reverse. So
    // column 99 is light and column 94 dark.
    for (Probe probe : {Probe{0, 30, dark}, Probe{1, 30, dark}, Probe{20, 0, dark}, Probe{99, 30, light},
                        Probe{20, 59, light}, Probe{2, 30, fill}, Probe{4, 30, fill}, Probe{5, 30, light},
                        Probe{6, 30, light}, Probe{20, 5, light}, Probe{94, 30, dark}, Probe{20, 54, dark},
                        Probe{40, 30, fill}}) {
        EXPECT_TRUE(sameColor(p.at(probe.x, probe.y), probe.expected, 0)) << probe.x << "," << probe.y;
    }
}

TEST_F(PanelTest, ABevelOfWidthZeroStillTakesOnePixel) {
    WinSettings s = box(0, 0, 100, 44);
    THIPanel panel(*form, s, PanelSettings{.BevelInner = bevel::Raised, .BevelWidth = 0});
    // Only the inner bevel is set. Its width of 0 counts as 1, and neither the unset outer bevel
    // nor the border adds anything.
    EXPECT_EQ(panel.frameWidth(), 1);
    Picture p(panel.handle());
    EXPECT_TRUE(sameColor(p.at(50, 0), GetSysColor(COLOR_BTNHIGHLIGHT), 0));
    // The panel is 44 pixels high, so row 43 is its last and carries the dark side of the raised
    // bevel.
    EXPECT_TRUE(sameColor(p.at(50, 43), GetSysColor(COLOR_BTNSHADOW), 0));
}

// ---- Message boxes ----------------------------------------------------------

TEST_F(PanelTest, MessageBoxFlagsAnswersAndTheOutputsThatFollow) {
    // These numbers must keep the order of the outputs array below, because each output is linked
    // to the port of its position there.
    enum : std::uint16_t { answered = 0, ok, cancel, abort, retry, ignore, yes, no };
    struct Case {
        int type, icon;
        int answer;
        unsigned flags;
        std::uint16_t then;
    };
    // Types 9 and -1 are out of range and give a plain OK box; icons 7 and -1 give no icon. Each
    // row also names the output that must fire for its answer, so the same type appears twice with
    // different answers.
    const Case cases[] = {
        {2, 0, mb::IdYes, mb::YesNo, yes},
        {2, 2, mb::IdNo, mb::YesNo | mb::IconQuestion, no},
        {9, 0, mb::IdOk, mb::Ok, ok},
        {0, 1, mb::IdOk, mb::Ok | mb::IconError, ok},
        {1, 3, mb::IdCancel, mb::OkCancel | mb::IconWarning, cancel},
        {3, 4, mb::IdCancel, mb::YesNoCancel | mb::IconInformation, cancel},
        {4, 7, mb::IdRetry, mb::RetryCancel, retry},
        {5, 0, mb::IdAbort, mb::AbortRetryIgnore, abort},
        {5, 0, mb::IdIgnore, mb::AbortRetryIgnore, ignore},
        {-1, -1, mb::IdOk, mb::Ok, ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Type " + std::to_string(c.type) + " Icon " + std::to_string(c.icon));
        THIMessage dialog(*form);
        dialog.Message = "Удалить все цитаты?";
        dialog.Caption = "Избранное";
        dialog.Type = c.type;
        dialog.Icon = c.icon;
        test::Recorder out;
        Output* outputs[] = {&dialog.answered, &dialog.ok,     &dialog.cancel, &dialog.abort,
                             &dialog.retry,    &dialog.ignore, &dialog.yes,    &dialog.no};
        for (std::uint16_t i = 0; i < 8; ++i) link(*outputs[i], out, i);
        effects->calls.clear();
        // The fake answers the next box with this button at once.
        effects->boxAnswers = {c.answer};

        TData d;
        dialog.work(THIMessage::In::show, d);

        ASSERT_EQ(effects->calls.size(), 1u);
        EXPECT_EQ(effects->calls[0].flags, c.flags);
        EXPECT_EQ(effects->calls[0].owner, reinterpret_cast<std::uintptr_t>(form->handle()));
        EXPECT_EQ(effects->calls[0].text, "Удалить все цитаты?");
        EXPECT_EQ(effects->calls[0].caption, "Избранное");
        // Exactly two outputs fire, in this order: first the general one with the button's number,
        // then the one for that button with a null item. For IdYes these are answered and yes.
        ASSERT_EQ(out.seen.size(), 2u);
        EXPECT_EQ(out.seen[0].first, answered);
        EXPECT_EQ(out.seen[0].second.type, DataType::Integer);
        EXPECT_EQ(out.seen[0].second.integer, c.answer);
        EXPECT_EQ(out.seen[1].first, c.then);
        EXPECT_TRUE(out.seen[1].second.isNull());
    }
}

TEST_F(PanelTest, MessageTextAndCaptionComeFromTheItemWhenNotSet) {
    struct Case {
        std::string message, caption;
        std::vector<std::string> item;
        std::string text, title;
    };
    // Each field left empty takes the next value of the item, text before caption. With the
    // message set, the first value therefore goes to the caption; with both set the item is not
    // used, and when the values run out the field stays empty.
    const Case cases[] = {
        {"", "", {"текст", "заголовок"}, "текст", "заголовок"},
        {"", "", {"только текст"}, "только текст", ""},
        {"Задано", "", {"заголовок"}, "Задано", "заголовок"},
        {"Задано", "Тоже", {"лишнее"}, "Задано", "Тоже"},
    };
    for (const Case& c : cases) {
        THIMessage dialog(*form);
        dialog.Message = c.message;
        dialog.Caption = c.caption;
        TData d;
        for (const std::string& v : c.item) {
            // The first value replaces the null item and later ones are appended, so a single
            // value arrives as a plain text and not as a list.
            if (d.isNull()) d = TData::of(v);
            else d.append(TData::of(v));
        }
        effects->calls.clear();
        dialog.work(THIMessage::In::show, d);
        ASSERT_EQ(effects->calls.size(), 1u);
        EXPECT_EQ(effects->calls[0].text, c.text);
        EXPECT_EQ(effects->calls[0].caption, c.title);
    }
}

TEST_F(PanelTest, MessageBoxThatCouldNotBeShownFiresNothing) {
    THIMessage dialog(*form);
    dialog.Message = "x";
    test::Recorder out;
    link(dialog.answered, out, 0);
    link(dialog.ok, out, 1);
    // The Windows message box returns 0 when it fails, so 0 names no button and even the general
    // output must stay silent.
    effects->boxAnswers = {0};
    TData d;
    dialog.work(THIMessage::In::show, d);
    EXPECT_TRUE(out.seen.empty());
}

}  // namespace
}  // namespace citrelle
