// The text box: its text rule, settext, clear, save, font and raise, with a real EDIT control.
#include <gtest/gtest.h>

#include "core/win/file_io.h"
#include "core/win/memo.h"
#include "tests/support/elements.h"
#include "tests/support/temp_folder.h"
#include "tests/support/win/window_fixtures.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {

using test::TestPanel;
using test::WindowTest;

// Checks the read-only text box against a real EDIT control. Items enter through work, and the
// outcome is read on two sides: shown() asks the control for the text on screen, while text() asks
// the memo's output, which also closes an unfinished last line. The fixture links the change event
// to a recorder on port 0, so tests can count changes. Saving is checked by reading the written
// file back, and font, stacking and style by asking Windows directly.
class MemoTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        memo = std::make_unique<THIMemo>(*form, WinSettings{.Width = 300, .Height = 200});
        link(memo->changed, rec, 0);
    }
    void TearDown() override {
        // The memo goes while the form it sits on and the recorder it is linked to still exist.
        memo.reset();
        WindowTest::TearDown();
    }
    std::string text() {
        TData t;
        memo->get(THIMemo::Get::text, t);
        EXPECT_EQ(t.type, DataType::String);
        return t.text;
    }
    void settext(TData d) { memo->work(THIMemo::In::settext, d); }
    std::wstring shown() {
        // GetWindowTextW also writes a terminating null, hence the extra character; its return
        // value leaves the null out, and the resize trims to that.
        std::wstring w(static_cast<std::size_t>(GetWindowTextLengthW(memo->handle())) + 1, L'\0');
        w.resize(static_cast<std::size_t>(GetWindowTextW(memo->handle(), w.data(), static_cast<int>(w.size()))));
        return w;
    }

    std::unique_ptr<THIMemo> memo;
    test::Recorder rec;
};

TEST_F(MemoTest, TextEndsEveryLineWithCrLf) {
    struct Case {
        TData in;
        std::wstring shown;
        std::string text;
    };
    // The two expected texts differ only in the ending: "Цитата" is shown bare but read as
    // "Цитата\r\n". A text that already ends in a break gets no second one, and an empty text
    // stays empty.
    const Case cases[] = {
        {TData::of(""), L"", ""},
        {TData::of("Цитата"), L"Цитата", "Цитата\r\n"},
        {TData::of("раз\r\nдва\r\n"), L"раз\r\nдва\r\n", "раз\r\nдва\r\n"},
        {TData::of("раз\r\n\r\nдва"), L"раз\r\n\r\nдва", "раз\r\n\r\nдва\r\n"},
        // Lone breaks show as breaks too, so the box never shows two lines as one.
        {TData::of("раз\nдва"), L"раз\r\nдва", "раз\r\nдва\r\n"},
        {TData::of("раз\rдва"), L"раз\r\nдва", "раз\r\nдва\r\n"},
        {TData::of(1234), L"1234", "1234\r\n"},
        {TData::null(), L"", ""},
    };
    for (const Case& c : cases) {
        settext(c.in);
        EXPECT_EQ(shown(), c.shown) << toText(c.in);
        EXPECT_EQ(text(), c.text) << toText(c.in);
    }
    // Even the first case counts, though it sets an empty text in an empty box.
    EXPECT_EQ(rec.count(0), std::size(cases));  // `changed` after each
}

TEST_F(MemoTest, ClearEmptiesAndReportsAChange) {
    settext(TData::of("что-то"));
    TData d;
    memo->work(THIMemo::In::clear, d);
    EXPECT_EQ(text(), "");
    // One change from settext and one from clear; the latter carries a null item.
    EXPECT_EQ(rec.count(0), 2u);
    EXPECT_TRUE(rec.seen.back().second.isNull());
}

TEST_F(MemoTest, LongTextIsNotCut) {
    // About 94,000 characters, more than a 16-bit length can hold. Every line is already closed,
    // so the output must equal the input exactly.
    std::string big;
    for (int i = 0; i < 5000; ++i) big += "строка номер " + std::to_string(i) + "\r\n";
    settext(TData::of(big));
    EXPECT_EQ(text(), big);
}

TEST_F(MemoTest, NewTextSetsTheScrollRangeAndIsDrawnFromTheMessageLoop) {
    ASSERT_TRUE(IsWindowVisible(memo->handle()));
    // Earlier painting is finished first, so the update region found below stems from settext.
    test::pump();
    std::string lines;
    for (int i = 0; i < 100; ++i) lines += "строка\r\n";
    settext(TData::of(lines));
    EXPECT_TRUE(IsWindowVisible(memo->handle()));
    SCROLLINFO bar{sizeof bar, SIF_RANGE | SIF_PAGE};
    ASSERT_TRUE(GetScrollInfo(memo->handle(), SB_VERT, &bar));
    // Both ends of the range are inclusive, hence the + 1; the box can scroll only when the range
    // exceeds one page.
    EXPECT_GT(bar.nMax - bar.nMin + 1, static_cast<int>(bar.nPage));
    // Waiting to be drawn, frame and all, and drawn once the loop runs.
    EXPECT_TRUE(GetUpdateRect(memo->handle(), nullptr, FALSE));
    EXPECT_TRUE(test::pumpUntil([&] { return !GetUpdateRect(memo->handle(), nullptr, FALSE); }, 2000));
}

TEST_F(MemoTest, SaveWritesCrLfLinesToACyrillicFileName) {
    test::TempFolder folder;
    std::string name = folder.name1251("цитата-memo.txt");
    test::Recorder file;
    // When saving, the memo asks its linked file source for the name, and the recorder replies
    // with this answer.
    file.answer = TData::of(name);
    link(memo->file, file);

    settext(TData::of("первая\nвторая"));
    TData d;
    memo->work(THIMemo::In::save, d);
    // A file that was never written compares as "missing", which fails with a readable message.
    EXPECT_EQ(readWholeFile(name).value_or("missing"), "первая\r\nвторая\r\n");
    DeleteFileW(wide(name).c_str());
}

TEST_F(MemoTest, SaveFallsBackToTheFileNameSetting) {
    test::TempFolder folder;
    std::string name = folder.name1251("memo-setting.txt");
    // Nothing is linked to this memo's file input, so the name must come from the setting.
    THIMemo other(*form, WinSettings{}, MemoSettings{.FileName = name});
    TData t = TData::of("x");
    other.work(THIMemo::In::settext, t);
    TData d;
    other.work(THIMemo::In::save, d);
    EXPECT_EQ(readWholeFile(name).value_or("missing"), "x\r\n");
    DeleteFileW(wide(name).c_str());
}

TEST_F(MemoTest, FontItemSetsFacePixelHeightStyleAndCharset) {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);

    TData f = TData::ofFont(FontInfo{"Times New Roman", 10, 1 | 2, webColor(0x800000), 204});
    memo->work(THIMemo::In::font, f);
    auto font = reinterpret_cast<HFONT>(SendMessageW(memo->handle(), WM_GETFONT, 0, 0));
    LOGFONTW lf{};
    ASSERT_TRUE(GetObjectW(font, sizeof lf, &lf));
    // Points become pixels, rounded to nearest: at 96 DPI (960 + 36) / 72 = 13. The minus sign
    // tells Windows it is the character height, not the cell height.
    EXPECT_EQ(lf.lfHeight, -(10 * dpi + 36) / 72);
    EXPECT_STREQ(lf.lfFaceName, L"Times New Roman");
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_TRUE(lf.lfItalic);
    EXPECT_FALSE(lf.lfUnderline);
    EXPECT_EQ(lf.lfCharSet, 204);
    EXPECT_EQ(memo->textColor(), RGB(0x80, 0, 0));

    // Anything but a Font item leaves the font alone.
    for (TData other : {TData::of(14), TData::of("Arial"), TData::null()}) {
        memo->work(THIMemo::In::font, other);
        // Comparing handles shows that the font was not even rebuilt.
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(memo->handle(), WM_GETFONT, 0, 0)), font);
    }
}

TEST_F(MemoTest, RaiseShowsOnTopWithoutActivating) {
    TestPanel cover(*form, WinSettings{.Width = 300, .Height = 200});
    // The memo starts both hidden and covered, so raise has to show it and move it up.
    memo->setVisible(false);
    // With the focus parked on the form, a raise that took it would be noticed.
    SetFocus(form->handle());
    TData d;
    memo->work(THIMemo::In::raise, d);
    EXPECT_EQ(GetWindow(form->handle(), GW_CHILD), memo->handle());
    EXPECT_TRUE(IsWindowVisible(memo->handle()));
    EXPECT_NE(GetFocus(), memo->handle());
}

TEST_F(MemoTest, ReadOnlyWrappingBoxWithVerticalScrollBar) {
    // A multi-line EDIT wraps its lines only without horizontal scrolling, so the two absent
    // styles matter as much as the present ones.
    auto style = GetWindowLongPtrW(memo->handle(), GWL_STYLE);
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_TRUE(style & ES_READONLY);
    EXPECT_TRUE(style & ES_NOHIDESEL);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_FALSE(style & WS_HSCROLL);
    EXPECT_FALSE(style & ES_AUTOHSCROLL);  // lines wrap
}

}  // namespace
}  // namespace citrelle
