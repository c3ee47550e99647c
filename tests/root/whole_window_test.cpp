// The whole window built by the root: the toolbar, the header, the quote view
// and the navigation bar in their places and colours, the real tabs driving
// the source chains, and the update box met by a closing program.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/kinds/memory.h"
#include "core/win/http_get.h"
#include "core/win/img_btn.h"
#include "core/win/label.h"
#include "core/win/main_form.h"
#include "core/win/memo.h"
#include "core/win/panel.h"
#include "panels/header_panel.h"
#include "panels/navigation_bar.h"
#include "shell/root_container.h"
#include "tests/support/recording_side_effects.h"
#include "tests/support/win/picture.h"
#include "tests/support/win/quote_site.h"
#include "tests/support/win/window_helpers.h"
#include "toolbar/main_toolbar.h"
#include "toolbar/tab_strip.h"

namespace citrelle {
namespace {

using test::pumpUntil;
using test::sameColor;

// The window's client area as it is on the screen, every child painted by itself.
class ScreenShot {
public:
    explicit ScreenShot(HWND window) {
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        RECT r;
        GetClientRect(window, &r);
        width_ = r.right;
        height_ = r.bottom;
        pixels_.resize(std::size_t(width_) * std::size_t(height_));
        HDC screen = GetDC(window);
        HDC copy = CreateCompatibleDC(screen);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width_, -height_, 1, 32, BI_RGB};
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(copy, bitmap);
        BitBlt(copy, 0, 0, width_, height_, screen, 0, 0, SRCCOPY);
        GdiFlush();
        std::memcpy(pixels_.data(), bits, pixels_.size() * 4);
        SelectObject(copy, old);
        DeleteObject(bitmap);
        DeleteDC(copy);
        ReleaseDC(window, screen);
    }
    COLORREF at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
        const std::uint32_t p = pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    bool contains(const RECT& r, COLORREF colour) const {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (at(x, y) == colour) return true;
        return false;
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

class WholeWindow : public ::testing::Test {
protected:
    void SetUp() override {
        engine().reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\citrelle");
        base = site.start();
    }
    void TearDown() override {
        root.reset();
        engine().reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\citrelle");
    }

    ProgramSettings settings() const {
        ProgramSettings s;
        s.siteUrl = base;
        s.homeUrl = base + "/";
        s.updateUrl = base + "/ver.txt";
        return s;
    }
    void build() { root = std::make_unique<RootContainer>(settings()); }

    TabStrip& strip() {
        auto& toolbar = static_cast<MainToolbar&>(*root->mainToolbar().child());
        return static_cast<TabStrip&>(*toolbar.tabStrip().child());
    }
    HeaderPanel& header() { return static_cast<HeaderPanel&>(*root->headerPanel().child()); }
    NavigationBar& bar() { return static_cast<NavigationBar&>(*root->navigationBar().child()); }
    std::string title() { return header().title().windowText(); }
    bool busy() {
        TData d;
        root->randomTransfer().get(THIHTTP_Get::Get::busy, d);
        return d.integer != 0;
    }

    test::RecordingSideEffects effects;
    test::QuoteSite site;
    std::string base;
    std::unique_ptr<RootContainer> root;
};

TEST_F(WholeWindow, EveryStripIsInItsPlaceAndColour) {
    build();
    engine().start();
    HWND form = root->mainForm().handle();
    ASSERT_TRUE(pumpUntil([&] { return !busy() && root->quoteView().windowText().find("Загрузка") != 0; }, 15000));
    // The start-up timer has put the best quotes tab in front.
    ASSERT_TRUE(pumpUntil([&] { return GetWindow(strip().panel().handle(), GW_CHILD) == strip().tab(TabStrip::random).handle(); }));
    RECT client;
    GetClientRect(form, &client);
    const int h = client.bottom;
    const RECT view = test::rectIn(root->quoteView().handle(), form);
    EXPECT_EQ(view.top, 43);                // under the toolbar (24) and the header (19)
    EXPECT_EQ(view.bottom, h - 10 - 44);    // over the navigation bar and the progress bar

    ScreenShot picture(form);
    struct Spot {
        const char* what;
        int x, y;
        COLORREF colour;
    };
    const Spot spots[] = {
        {"toolbar right of the tabs", 550, 12, RGB(0xFF, 0xFB, 0xF0)},
        {"tab C's body", 200, 21, RGB(0xEF, 0xE3, 0xC0)},
        // Where tabs B and C overlap, C in front: its body, not B's edge.
        {"tab C over tab B", 166, 21, RGB(0xEF, 0xE3, 0xC0)},
        {"tab B's body", 120, 21, RGB(0xEF, 0xE3, 0xC0)},
        {"header frame", 0, 33, RGB(0xFF, 0x80, 0x40)},
        {"header frame, right", 626, 33, RGB(0xFF, 0x80, 0x40)},
        {"title label", 30, 27, RGB(0xFF, 0xFB, 0xF0)},
        {"credit label", 575, 27, RGB(0xFF, 0xFB, 0xF0)},
        {"navigation bar", 345, h - 10 - 44 + 3, RGB(0xFF, 0xFB, 0xF0)},
    };
    for (const Spot& s : spots) EXPECT_TRUE(sameColor(picture.at(s.x, s.y), s.colour)) << s.what;
    // The quote view: the window colour around the text.
    EXPECT_TRUE(sameColor(picture.at(400, view.bottom - 20), GetSysColor(COLOR_WINDOW)));
    // The "?" button and the title's text are drawn.
    EXPECT_TRUE(picture.contains(RECT{22, 26, 600, 40}, RGB(0, 0, 0)));
}

TEST_F(WholeWindow, RealTabsSwitchTheSourceTitleAndBar) {
    build();
    engine().start();
    ASSERT_TRUE(pumpUntil([&] { return !busy(); }, 15000));
    HWND barPanel = bar().panel().handle();
    struct Step {
        TabStrip::Tab tab;
        const char* title;
        bool barShown;
    };
    const Step steps[] = {
        {TabStrip::abyss, "Цитаты Бездны", true},
        {TabStrip::favourites, "Избранное", false},
        {TabStrip::favourites, "Избранное", false},
        {TabStrip::approved, "Апрувированные цитаты", true},
        {TabStrip::random, "Лучшие цитаты портала", true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.title);
        test::postClick(strip().tab(s.tab).handle());
        ASSERT_TRUE(pumpUntil([&] { return title() == s.title; }));
        EXPECT_EQ(IsWindowVisible(barPanel) != FALSE, s.barShown);
        EXPECT_EQ(GetWindow(strip().panel().handle(), GW_CHILD), strip().tab(s.tab).handle());
    }
}

// A box that behaves as the system's does when its owner goes away while it
// is up: its own loop ends once the owner is destroyed.
class ClosingBox final : public SideEffects {
public:
    int messageBox(std::uintptr_t owner, const std::string& text, const std::string&, unsigned) override {
        shown = text;
        HWND window = reinterpret_cast<HWND>(owner);
        PostMessageW(window, WM_CLOSE, 0, 0);
        bool quit = false;
        MSG msg;
        while (IsWindow(window) && GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
        if (!IsWindow(window)) quit = true;
        ownerGone = quit;
        return mb::IdYes;
    }
    void shellOpen(const std::string& target) override { opened += target; }
    std::optional<std::string> saveDialog(const SaveDialogRequest&) override { return {}; }
    std::optional<FontInfo> fontDialog(std::uintptr_t, const FontInfo&) override { return {}; }

    std::string shown;
    std::string opened;
    bool ownerGone = false;
};

TEST_F(WholeWindow, ClosingWhileTheUpdateBoxIsUpExitsCleanly) {
    site.setVersionFile("150>2.1>http://u.example/c.zip>new");
    ClosingBox box;
    installSideEffects(&box);
    build();
    root->run();  // returns once the window is closed from within the box
    installSideEffects(&effects);
    EXPECT_NE(box.shown.find("до версии 2.1"), std::string::npos);
    EXPECT_TRUE(box.ownerGone);
    // Yes came after the close: the engine was off, nothing was opened.
    EXPECT_EQ(box.opened, "");
    EXPECT_FALSE(IsWindow(root->mainForm().handle()));
    root.reset();
}

}  // namespace
}  // namespace citrelle
