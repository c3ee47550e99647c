// The whole window at the DPI of its screen: the main controls where their
// design places them, scaled, at 96, 144 and 192 DPI; and a move to a screen
// of another DPI, and back, without drift.
//
// ScreenDpi runs once in the usual prefix and once in a prefix at 144 and at
// 192 DPI each (CITRELLE_WINE_DPI names the DPI the prefix was made with).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/win/button_ex.h"
#include "core/win/img_btn.h"
#include "core/win/label.h"
#include "core/win/list_box.h"
#include "core/win/main_form.h"
#include "core/win/memo.h"
#include "core/win/panel.h"
#include "core/win/progress_bar.h"
#include "core/window_rules.h"
#include "favourites/favourites_store.h"
#include "panels/button_group.h"
#include "panels/header_panel.h"
#include "panels/navigation_bar.h"
#include "shell/root_container.h"
#include "tests/support/recording_side_effects.h"
#include "tests/support/temp_folder.h"
#include "tests/support/win/picture.h"
#include "tests/support/win/quote_site.h"
#include "tests/support/win/window_helpers.h"
#include "toolbar/main_toolbar.h"
#include "toolbar/tab_strip.h"

namespace citrelle {
namespace {

using test::pumpUntil;

// The design client area of the main window, in which the table below places
// the controls, and a smaller one that fits a 1024 x 768 screen at 192 DPI
// (the system keeps a window within the screen's size).
constexpr int kDesignWidth = 627, kDesignHeight = 527;
constexpr int kClientWidth = 480, kClientHeight = 340;

int windowDpi(HWND window) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    return getDpiForWindow ? static_cast<int>(getDpiForWindow(window)) : 0;
}

int fontHeight(const Win& window) {
    LOGFONTW lf{};
    GetObjectW(window.font(), sizeof lf, &lf);
    return lf.lfHeight;
}

// The height a window's font is made with at `dpi`: from its size in points,
// or for size 0 (the quote view without a kept font_size) the font mapper's
// default cell height, which is the same in pixels at any DPI, scaled.
int heightAt(const Win& window, int dpi) {
    const FontInfo& info = window.settings().Font;
    if (info.size != 0 || dpi == kDesignDpi) return fontPixelHeight(info.size, dpi);
    LOGFONTW lf = logFont(info, kDesignDpi);
    HFONT font = CreateFontIndirectW(&lf);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return scaleToDpi(tm.tmHeight, dpi);
}

class ScreenDpi : public ::testing::Test {
protected:
    void SetUp() override {
        engine().reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\citrelle");
        base = site.start();
        ProgramSettings s;
        s.siteUrl = base;
        s.homeUrl = base + "/";
        s.updateUrl = base + "/ver.txt";
        s.favouritesFile = folder.name1251(FavouritesStore::kFileName);
        root = std::make_unique<RootContainer>(s);
        engine().start();
        ASSERT_TRUE(pumpUntil([&] { return root->quoteView().windowText().find("Загрузка") != 0; }, 15000));
    }
    void TearDown() override {
        root.reset();
        engine().reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\citrelle");
    }

    HWND form() { return root->mainForm().handle(); }
    TabStrip& strip() {
        auto& toolbar = static_cast<MainToolbar&>(*root->mainToolbar().child());
        return static_cast<TabStrip&>(*toolbar.tabStrip().child());
    }
    HeaderPanel& header() { return static_cast<HeaderPanel&>(*root->headerPanel().child()); }
    NavigationBar& bar() { return static_cast<NavigationBar&>(*root->navigationBar().child()); }
    ButtonGroup& buttons() { return static_cast<ButtonGroup&>(*bar().buttonGroup().child()); }
    FavouritesStore& favourites() { return static_cast<FavouritesStore&>(*root->favourites().child()); }

    // Gives the window a client area of kClientWidth x kClientHeight design pixels at `dpi`.
    void designClientAt(int dpi) {
        RECT outer, client;
        GetWindowRect(form(), &outer);
        GetClientRect(form(), &client);
        SetWindowPos(form(), nullptr, 0, 0, outer.right - outer.left - client.right + scaleToDpi(kClientWidth, dpi),
                     outer.bottom - outer.top - client.bottom + scaleToDpi(kClientHeight, dpi),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The edges that follow the far side of the client area (docked to the
    // right or bottom, or stretched to it) rather than its top-left corner.
    enum Anchor { nearSides = 0, farLeft = 1, farTop = 2, farRight = 4, farBottom = 8 };
    struct Control {
        const char* what;
        HWND window;
        Rect design;  // in the main window's client area of 627 x 527 at 96 DPI
        int anchored = nearSides;
    };
    static constexpr int kAll = farLeft | farTop | farRight | farBottom;
    // The main controls of the quote view.
    std::vector<Control> quoteControls() {
        return {
            {"tab approved", strip().tab(TabStrip::approved).handle(), {5, 5, 90, 25}},
            {"tab abyss", strip().tab(TabStrip::abyss).handle(), {82, 5, 167, 25}},
            {"tab random", strip().tab(TabStrip::random).handle(), {159, 5, 244, 25}},
            {"tab favourites", strip().tab(TabStrip::favourites).handle(), {236, 5, 321, 25}},
            {"font button", strip().fontButton().handle(), {316, 5, 401, 25}},
            {"header", header().panel().handle(), {0, 24, 627, 43}, farRight},
            {"about button", header().aboutButton().handle(), {2, 26, 22, 41}},
            {"title", header().title().handle(), {22, 26, 570, 41}, farRight},
            {"quote view", root->quoteView().handle(), {0, 43, 627, 473}, farRight | farBottom},
            {"navigation bar", bar().panel().handle(), {0, 473, 627, 517}, farTop | farRight | farBottom},
            {"quote number link", bar().numberLink().handle(), {5, 478, 156, 495}, farTop | farBottom},
            {"add button", buttons().addButton().handle(), {434, 474, 624, 489}, kAll},
            {"previous button", buttons().previousButton().handle(), {434, 489, 524, 514}, kAll},
            {"next button", buttons().nextButton().handle(), {534, 489, 624, 514}, kAll},
            {"progress bar", root->progressBar().handle(), {0, 517, 627, 527}, farTop | farRight | farBottom},
        };
    }
    std::vector<Control> favouritesControls() {
        return {
            {"favourites panel", favourites().panel().handle(), {0, 43, 627, 517}, farRight | farBottom},
            // The list sits under the 21-pixel search field.
            {"favourites list", favourites().list().handle(), {2, 66, 87, 494}, farBottom},
        };
    }

    // Each control where its design puts it at `dpi`. Each nesting level
    // rounds its own edges, so at a scale that is not whole a control may
    // lie a pixel off the scaled design rectangle per level below the main
    // window's own children (the favourites list is two levels down: in its
    // column, in the favourites panel).
    void expectPlaced(const std::vector<Control>& controls, int dpi) {
        const int slack = dpi % kDesignDpi == 0 ? 0 : 2;
        RECT client;
        GetClientRect(form(), &client);
        for (const Control& c : controls) {
            const RECT got = test::rectIn(c.window, form());
            auto edge = [&](int design, int extent, int size, bool fromFarSide) {
                return fromFarSide ? size - scaleToDpi(extent - design, dpi) : scaleToDpi(design, dpi);
            };
            const Rect want{edge(c.design.left, kDesignWidth, client.right, c.anchored & farLeft),
                            edge(c.design.top, kDesignHeight, client.bottom, c.anchored & farTop),
                            edge(c.design.right, kDesignWidth, client.right, c.anchored & farRight),
                            edge(c.design.bottom, kDesignHeight, client.bottom, c.anchored & farBottom)};
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(dpi) + " DPI");
            EXPECT_NEAR(got.left, want.left, slack);
            EXPECT_NEAR(got.top, want.top, slack);
            EXPECT_NEAR(got.right, want.right, slack);
            EXPECT_NEAR(got.bottom, want.bottom, slack);
        }
    }

    std::vector<RECT> rectsOf(const std::vector<Control>& controls) {
        std::vector<RECT> out;
        for (const Control& c : controls) out.push_back(test::rectIn(c.window, form()));
        return out;
    }

    test::RecordingSideEffects effects;
    test::QuoteSite site;
    test::TempFolder folder;
    std::string base;
    std::unique_ptr<RootContainer> root;
};

TEST_F(ScreenDpi, MainControlsScaleFromTheirDesign) {
    const int dpi = windowDpi(form());
    ASSERT_GT(dpi, 0) << "GetDpiForWindow is missing";
    // The DPI comes from the system, as the prefix was made.
    if (const char* made = std::getenv("CITRELLE_WINE_DPI")) {
        EXPECT_EQ(dpi, std::atoi(made));
    }
    EXPECT_EQ(root->mainForm().dpi(), dpi);

    designClientAt(dpi);
    expectPlaced(quoteControls(), dpi);
    // Fonts are made for the DPI: the quote view's, and the title's in points.
    EXPECT_EQ(fontHeight(root->quoteView()), heightAt(root->quoteView(), dpi));
    EXPECT_EQ(fontHeight(header().title()), fontPixelHeight(10, dpi));

    // The favourites take the navigation bar's place too.
    test::postClick(strip().tab(TabStrip::favourites).handle());
    ASSERT_TRUE(pumpUntil([&] {
        return IsWindowVisible(favourites().panel().handle()) && !IsWindowVisible(bar().panel().handle());
    }));
    expectPlaced(favouritesControls(), dpi);
}

// The window moves to a screen of another DPI and back: it takes the size the
// system suggests, every control follows, and back at the first DPI
// everything is where it was to the pixel.
TEST_F(ScreenDpi, MovingBetweenScreensRescalesWithoutDrift) {
    const int start = root->mainForm().dpi();
    designClientAt(start);
    const std::vector<Control> controls = quoteControls();
    const std::vector<RECT> before = rectsOf(controls);
    RECT outer;
    GetWindowRect(form(), &outer);
    RECT client;
    GetClientRect(form(), &client);
    const int frameWidth = outer.right - outer.left - client.right, frameHeight = outer.bottom - outer.top - client.bottom;

    for (int dpi : {144, 192, 120, start}) {
        SCOPED_TRACE(dpi);
        // The system's suggestion keeps the window's place and scales its client area.
        RECT suggested{outer.left, outer.top, outer.left + frameWidth + scaleToDpi(kClientWidth, dpi),
                       outer.top + frameHeight + scaleToDpi(kClientHeight, dpi)};
        SendMessageW(form(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(root->mainForm().dpi(), dpi);
        RECT now;
        GetWindowRect(form(), &now);
        EXPECT_EQ(now.right - now.left, suggested.right - suggested.left);
        EXPECT_EQ(now.bottom - now.top, suggested.bottom - suggested.top);
        expectPlaced(controls, dpi);
        EXPECT_EQ(fontHeight(root->quoteView()), heightAt(root->quoteView(), dpi));
    }
    const std::vector<RECT> after = rectsOf(controls);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        EXPECT_TRUE(test::sameRect(before[i], after[i]))
            << controls[i].what << ": " << test::show(before[i]) << " became " << test::show(after[i]);
    }
}

}  // namespace
}  // namespace citrelle
