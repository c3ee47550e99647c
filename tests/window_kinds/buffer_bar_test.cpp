// The hidden page buffer and the reading-progress bar.
#include <gtest/gtest.h>

#include "core/win/file_io.h"
#include "core/win/progress_bar.h"
#include "core/win/rich_edit.h"
#include "tests/support/elements.h"
#include "tests/support/temp_folder.h"
#include "tests/support/win/window_fixtures.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {

using test::WindowTest;

// Drives the hidden rich-edit buffer and the reading-progress bar through the inputs and outputs
// the program uses, on a real parent form. Each fixture lets the base class set up the form first,
// builds its control on it, and destroys that control before the base class tears down. Buffer
// tests put text in by settext or load and read it back through the text output. Bar tests set a
// position, then compare the computed fill width or the painted pixels.
class BufferTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        buffer = std::make_unique<THIRichEdit>(
            *form, WinSettings{.Left = 45, .Top = 25, .Width = 1, .Height = 1}, RichEditSettings{.FileName = page()});
    }
    void TearDown() override {
        buffer.reset();
        // The result is ignored, so tests that never wrote the page pass here too.
        DeleteFileW(wide(page()).c_str());
        WindowTest::TearDown();
    }
    std::string page() const { return folder.name1251("страница-test.htm"); }
    std::string text() {
        TData t;
        buffer->get(THIRichEdit::Get::text, t);
        return t.text;
    }
    // Taking the item by value lets callers pass temporaries, while work gets a named object it
    // can bind to.
    void input(std::uint16_t port, TData d = {}) { buffer->work(port, d); }

    test::TempFolder folder;
    std::unique_ptr<THIRichEdit> buffer;
};

TEST_F(BufferTest, EveryLineBreakComesBackAsCrLf) {
    struct Case {
        std::string in, out;
    };
    // In the last case "\r\r\n" reads as a lone "\r" followed by a "\r\n" pair, so two breaks come
    // out.
    const Case cases[] = {
        {"", ""},
        {"одна строка", "одна строка"},
        {"a\r\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"a\nb", "a\r\nb"},
        {"\t\t</div>\n\t\t<div>текст</div>\r\r\n", "\t\t</div>\r\n\t\t<div>текст</div>\r\n\r\n"},
    };
    for (const Case& c : cases) {
        input(THIRichEdit::In::settext, TData::of(c.in));
        EXPECT_EQ(text(), c.out) << c.in;
    }
}

TEST_F(BufferTest, LoadReadsThePageAsPlainText) {
    ASSERT_TRUE(writeWholeFile(page(), "<div>раз</div>\n<div>два</div>\r"));
    input(THIRichEdit::In::load);
    // Loading follows the same break rule as settext: the lone "\n" and the closing lone "\r" each
    // become "\r\n".
    EXPECT_EQ(text(), "<div>раз</div>\r\n<div>два</div>\r\n");
}

TEST_F(BufferTest, LoadOfAMissingFileEmptiesTheBuffer) {
    // Old text goes in first, so an empty result can only come from the failed load.
    input(THIRichEdit::In::settext, TData::of("старое"));
    DeleteFileW(wide(page()).c_str());
    input(THIRichEdit::In::load);
    EXPECT_EQ(text(), "");
}

TEST_F(BufferTest, HasNoWindowUntilItsHandleIsReadAndThenAHiddenOne) {
    input(THIRichEdit::In::settext, TData::of("текст"));
    // handle() only looks; reading the handle output below is what creates the window.
    EXPECT_EQ(buffer->handle(), nullptr);
    TData h;
    buffer->get(THIRichEdit::Get::handle, h);
    ASSERT_NE(buffer->handle(), nullptr);
    EXPECT_EQ(h.integer, buffer->handleValue());
    EXPECT_EQ(GetParent(buffer->handle()), form->handle());
    EXPECT_FALSE(IsWindowVisible(buffer->handle()));
    // Text set before the window existed must survive its creation.
    EXPECT_EQ(text(), "текст");
}

class ProgressBarTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        resizeClient(627, 537);
        bar = std::make_unique<ThiProgressBarEx>(
            *form, WinSettings{.Top = 527, .Width = 627, .Height = 10, .Align = align::Bottom,
                               .Hint = "Прогресс чтения бездны/аппурива"});
    }
    void TearDown() override {
        bar.reset();
        WindowTest::TearDown();
    }
    void position(TData d) { bar->work(ThiProgressBarEx::In::position, d); }

    std::unique_ptr<ThiProgressBarEx> bar;
};

TEST_F(ProgressBarTest, FillIsTheIntegerShareOfTheInnerWidth) {
    struct Case {
        TData in;
        int fill;
    };
    // The inner width is 627 less a frame pixel on each side, 625. Position 7 gives 7 * 625 / 100
    // = 43, rounded down; 120 is held to 100, and -5 and text that is no number count as 0.
    const Case cases[] = {
        {TData::of(0), 0},      {TData::of(12), 75},   {TData::of("7"), 43}, {TData::of(100), 625},
        {TData::of(120), 625},  {TData::of(-5), 0},    {TData::of("abc"), 0},
        {TData::ofReal(2.5), 12},  // 2 (ties to even) * 625 / 100
    };
    for (const Case& c : cases) {
        position(c.in);
        EXPECT_EQ(bar->filledWidth(), c.fill) << toText(c.in);
    }
}

TEST_F(ProgressBarTest, FillFollowsTheBarsWidth) {
    position(TData::of(50));
    resizeClient(402, 300);
    // (402 - 2) * 50 / 100 = 200, with no new position sent after the resize.
    EXPECT_EQ(bar->filledWidth(), 200);
}

TEST_F(ProgressBarTest, PaintsTheFilledPartInTheFirstColourSet) {
    position(TData::of(40));  // 250 pixels
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 627, 10);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    SendMessageW(bar->handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // Column 100 lies inside the 250 filled pixels and 500 beyond them; row 8 is the last one
    // above the bottom frame line.
    COLORREF filled = GetPixel(dc, 100, 8);
    COLORREF empty = GetPixel(dc, 500, 8);
    COLORREF frame = GetPixel(dc, 0, 5);
    // GDI cannot delete a bitmap that is still selected into a device context.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    // Toward the bottom the filled part turns blue (#A6CAF0), the rest grey.
    EXPECT_GT(GetBValue(filled), GetRValue(filled) + 20);
    EXPECT_LE(std::abs(int(GetBValue(empty)) - int(GetRValue(empty))), 4);
    EXPECT_EQ(frame, RGB(0xA0, 0xA0, 0xA4));
}

}  // namespace
}  // namespace citrelle
