// The kinds that draw, on a window moved to screens of other DPIs: image
// buttons stretch their bitmaps, bevels and borders widen, docked children
// keep their design sizes scaled, and fonts grow, in points or of the default size.
#include <memory>

#include "core/win/img_btn.h"
#include "core/win/label.h"
#include "core/win/panel.h"
#include "core/window_rules.h"
#include "tests/support/win/picture.h"
#include "tests/support/win/window_fixtures.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {

using test::Picture;
using test::sameColor;

// The test program carries TESTNORMAL, a red square of 8 x 8 pixels.
const COLORREF kRedFill = RGB(255, 0, 0);
const COLORREF kFill = RGB(0x20, 0xA0, 0x60);

class DpiDrawing : public test::WindowTest {
protected:
    // What the system sends when the window reaches a screen of `dpi`.
    void moveToDpi(int dpi) {
        RECT r;
        GetWindowRect(form->handle(), &r);
        SendMessageW(form->handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&r));
        test::pump();
    }
};

TEST_F(DpiDrawing, KindsDrawAtTheScaleOfTheirWindow) {
    THIImgBtn button(*form, WinSettings{.Left = 10, .Top = 10, .Width = 16, .Height = 16},
                     ImgBtnSettings{.ImageNormal = "TESTNORMAL"});
    // Outer bevel raised, border, inner bevel lowered: one design pixel each.
    THIPanel panel(*form, WinSettings{.Left = 40, .Top = 10, .Width = 100, .Height = 60, .Color = kFill},
                   PanelSettings{.BevelOuter = bevel::Raised, .BevelInner = bevel::Lowered, .BevelWidth = 1,
                                 .BorderWidth = 1});
    THIPanel docked(panel, WinSettings{.Left = 0, .Top = 0, .Width = 20, .Height = 20, .Align = align::Top});
    THILabel label(*form, WinSettings{.Left = 10, .Top = 80, .Width = 100, .Height = 17}, LabelSettings{.Caption = "x"});
    // Size 0 (no font_size kept): the font mapper's default height, which is the same in pixels at any DPI.
    THILabel plain(*form,
                   WinSettings{.Left = 10, .Top = 100, .Width = 100, .Height = 17,
                               .Font = FontInfo{"Times New Roman", 0, 0, 0, 204}},
                   LabelSettings{.Caption = "x"});
    const int defaultCell = [&] {
        TEXTMETRICW tm{};
        HDC dc = GetDC(plain.handle());
        HGDIOBJ old = SelectObject(dc, plain.font());
        GetTextMetricsW(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(plain.handle(), dc);
        return static_cast<int>(tm.tmHeight);
    }();
    ASSERT_GT(defaultCell, 0);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);

    for (int dpi : {144, 192, 96}) {
        SCOPED_TRACE(dpi);
        moveToDpi(dpi);
        auto s = [dpi](int design) { return scaleToDpi(design, dpi); };

        EXPECT_EQ(test::rectIn(button.handle(), form->handle()).right, s(26));
        // The image fills its scaled square and no more; whole scales copy pixels, others smooth them.
        const Picture image(button.handle());
        const int edge = s(8);
        EXPECT_TRUE(sameColor(image.at(0, 0), kRedFill, dpi % kDesignDpi == 0 ? 0 : 8));
        EXPECT_TRUE(sameColor(image.at(edge - 1, edge - 1), kRedFill, dpi % kDesignDpi == 0 ? 0 : 8));
        EXPECT_FALSE(sameColor(image.at(edge + 1, edge + 1), kRedFill, 60));

        // Each ring of the frame is a scaled design pixel wide, and the docked child starts inside it.
        const int ring = s(1);
        EXPECT_EQ(panel.frameWidth(), 3 * ring);
        const Picture frame(panel.handle());
        const int y = s(30);
        for (int x = 0; x < ring; ++x) {
            EXPECT_TRUE(sameColor(frame.at(x, y), light, 0)) << "outer bevel at " << x;
            EXPECT_TRUE(sameColor(frame.at(ring + x, y), kFill, 0)) << "border at " << ring + x;
            EXPECT_TRUE(sameColor(frame.at(2 * ring + x, y), dark, 0)) << "inner bevel at " << 2 * ring + x;
        }
        const RECT child = test::rectIn(docked.handle(), panel.handle());
        EXPECT_EQ(child.top, 3 * ring);
        EXPECT_EQ(child.bottom - child.top, s(20));
        EXPECT_EQ(child.right, s(100) - 3 * ring);

        LOGFONTW lf{};
        GetObjectW(label.font(), sizeof lf, &lf);
        EXPECT_EQ(lf.lfHeight, fontPixelHeight(8, dpi));
        GetObjectW(plain.font(), sizeof lf, &lf);
        EXPECT_EQ(lf.lfHeight, dpi == kDesignDpi ? 0 : s(defaultCell));
    }
}

}  // namespace
}  // namespace citrelle
