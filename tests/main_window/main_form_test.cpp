// The main window: its frame and place, the start, the close, the message
// loop and the position kept in the registry of the test prefix.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string_view>

#include "core/win/main_form.h"
#include "core/win/win_side_effects.h"
#include "tests/support/elements.h"
#include "tests/support/win/window_fixtures.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {

constexpr char kStorage[] = "citrelle-test-form";

std::wstring keyPath() {
    return L"Software\\" + wide(kStorage);
}

std::optional<LONG> stored(const wchar_t* name) {
    DWORD v = 0, size = sizeof v;
    if (RegGetValueW(HKEY_CURRENT_USER, keyPath().c_str(), name, RRF_RT_REG_DWORD, nullptr, &v, &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    return static_cast<LONG>(v);
}

void store(const wchar_t* name, LONG value) {
    DWORD v = static_cast<DWORD>(value);
    RegSetKeyValueW(HKEY_CURRENT_USER, keyPath().c_str(), name, REG_DWORD, &v, sizeof v);
}

// Calls `step` every 20 ms from whichever message loop runs on the thread (a modal
// dialog's too) until it returns true. Past 10 s it fails the test and ends the
// thread's dialogs, so a test that waits for a dialog in vain does not hang.
class EveryTick {
public:
    explicit EveryTick(std::function<bool()> step) : step_(std::move(step)) {
        current_ = this;
        id_ = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) WINAPI {
            if (!current_ || current_->done_) return;
            if (++current_->ticks_ > 500) {
                ADD_FAILURE() << "the awaited dialog never came";
                current_->done_ = true;
                EnumThreadWindows(
                    GetCurrentThreadId(),
                    [](HWND hwnd, LPARAM) WINAPI -> BOOL {
                        wchar_t cls[8] = {};
                        GetClassNameW(hwnd, cls, static_cast<int>(std::size(cls)));
                        if (std::wstring_view(cls) == L"#32770") EndDialog(hwnd, 0);
                        return TRUE;
                    },
                    0);
                return;
            }
            current_->done_ = current_->step_();
        });
    }
    ~EveryTick() {
        KillTimer(nullptr, id_);
        current_ = nullptr;
    }
    EveryTick(const EveryTick&) = delete;
    EveryTick& operator=(const EveryTick&) = delete;

private:
    static inline EveryTick* current_ = nullptr;
    std::function<bool()> step_;
    UINT_PTR id_ = 0;
    int ticks_ = 0;
    bool done_ = false;
};

// The visible, enabled dialog of this thread owned by `owner`, or null.
HWND dialogOwnedBy(HWND owner) {
    struct Search {
        HWND owner, found = nullptr;
    } search{owner};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM param) WINAPI -> BOOL {
            auto& s = *reinterpret_cast<Search*>(param);
            if (GetWindow(hwnd, GW_OWNER) != s.owner || !IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd)) return TRUE;
            s.found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine().reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, keyPath().c_str());
    }
    void TearDown() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, keyPath().c_str());
        engine().reset();
    }
    static MainFormSettings settings() {
        MainFormSettings s;
        s.StorageName = kStorage;
        return s;
    }
    // Builds a form the way the program does: engine off while building, then started.
    std::unique_ptr<THIMainForm> startForm() {
        engine().reset();
        auto form = std::make_unique<THIMainForm>(mainFormWindow(), settings());
        link(form->started, rec, 0);
        link(form->resized, rec, 1);
        link(form->closing, rec, 2);
        engine().start();
        test::pumpFor(50);
        return form;
    }
    static RECT rect(HWND h) {
        RECT r{};
        GetWindowRect(h, &r);
        return r;
    }

    test::Recorder rec;
};

TEST_F(MainFormTest, FirstStartIsCentredWithoutTaskbarButton) {
    auto form = startForm();
    HWND h = form->handle();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(test::windowText(h), "Citrelle 2.0");
    RECT r = rect(h);
    EXPECT_EQ(r.right - r.left, 635);
    EXPECT_EQ(r.bottom - r.top, 570);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 635) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 570) / 2);

    // Owned by a hidden tool window and without WS_EX_APPWINDOW: no taskbar button.
    HWND owner = GetWindow(h, GW_OWNER);
    EXPECT_EQ(owner, form->applicationWindow());
    EXPECT_TRUE(GetWindowLongPtrW(owner, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(IsWindowVisible(owner));
    EXPECT_FALSE(GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    auto style = GetWindowLongPtrW(h, GWL_STYLE);
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW));
}

TEST_F(MainFormTest, StartedFiresThenTheWindowShows) {
    engine().reset();
    THIMainForm form(mainFormWindow(), settings());
    bool visibleDuringStarted = true;
    rec.onWork = [&](std::uint16_t port, TData&) {
        if (port == 0) visibleDuringStarted = IsWindowVisible(form.handle()) != FALSE;
    };
    link(form.started, rec, 0);
    EXPECT_FALSE(IsWindowVisible(form.handle()));
    engine().start();
    EXPECT_EQ(rec.count(0), 1u);
    EXPECT_FALSE(visibleDuringStarted);
    EXPECT_TRUE(IsWindowVisible(form.handle()));
}

// A child window that also counts the frames and backgrounds it is asked to draw.
class DrawnChild : public test::TestPanel {
public:
    using TestPanel::TestPanel;
    int erases = 0;

protected:
    LRESULT onMessage(UINT msg, WPARAM w, LPARAM l) override {
        if (msg == WM_ERASEBKGND || msg == WM_NCPAINT) ++erases;
        return TestPanel::onMessage(msg, w, l);
    }
};

TEST_F(MainFormTest, ChildrenAreDrawnFromTheMessageLoopAfterEachShow) {
    THIMainForm form(mainFormWindow(), settings());
    DrawnChild shown(form, WinSettings{.Width = 100, .Height = 50});
    DrawnChild hidden(form, WinSettings{.Top = 60, .Width = 100, .Height = 50});
    hidden.setVisible(false);
    // The first show, and a show after a hide, as from the notification area.
    for (const char* show : {"first", "again"}) {
        SCOPED_TRACE(show);
        shown.erases = shown.paints = hidden.erases = hidden.paints = 0;
        ShowWindow(form.handle(), SW_SHOWNORMAL);
        // Nothing drawn while the show runs: the window answers at once.
        EXPECT_EQ(shown.erases, 0);
        EXPECT_TRUE(IsWindowVisible(shown.handle()));
        EXPECT_FALSE(IsWindowVisible(hidden.handle()));
        EXPECT_TRUE(test::pumpUntil([&] { return shown.paints > 0; }, 2000));
        EXPECT_EQ(hidden.paints, 0);
        ShowWindow(form.handle(), SW_HIDE);
    }
    // A minimised show ends with the children visible too.
    ShowWindow(form.handle(), SW_SHOWMINIMIZED);
    EXPECT_TRUE(GetWindowLongPtrW(shown.handle(), GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(GetWindowLongPtrW(hidden.handle(), GWL_STYLE) & WS_VISIBLE);
}

TEST_F(MainFormTest, ResizedOnEverySizeChange) {
    auto form = startForm();
    std::size_t before = rec.count(1);
    SetWindowPos(form->handle(), nullptr, 0, 0, 700, 600, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_GT(rec.count(1), before);
    EXPECT_TRUE(rec.seen.back().second.isNull());
}

TEST_F(MainFormTest, PositionRoundTripThroughTheRegistry) {
    {
        auto form = startForm();
        ASSERT_TRUE(test::placeWindow(form->handle(), RECT{40, 30, 740, 530}));
        TData d;
        form->work(THIMainForm::In::close, d);
        EXPECT_EQ(form->handle(), nullptr);
        EXPECT_EQ(rec.count(2), 1u);  // closing
        EXPECT_FALSE(engine().on());
    }
    EXPECT_EQ(stored(L"Left"), 40);
    EXPECT_EQ(stored(L"Top"), 30);
    EXPECT_EQ(stored(L"Height"), 500);
    EXPECT_EQ(stored(L"Width"), 700);

    auto again = startForm();
    RECT r = rect(again->handle());
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right - r.left, 700);
    EXPECT_EQ(r.bottom - r.top, 500);
}

TEST_F(MainFormTest, EachStoredValueAppliesOnItsOwn) {
    store(L"Top", 12);
    store(L"Width", 640);
    auto form = startForm();
    RECT r = rect(form->handle());
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 635) / 2);  // centred, kept
    EXPECT_EQ(r.top, 12);
    EXPECT_EQ(r.right - r.left, 640);
    EXPECT_EQ(r.bottom - r.top, 570);
}

TEST_F(MainFormTest, PositionOffEveryMonitorIsPulledBack) {
    store(L"Left", 5000);
    store(L"Top", -4000);
    store(L"Height", 570);
    store(L"Width", 635);
    auto form = startForm();
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT r = rect(form->handle());
    EXPECT_EQ(r.right, work.right);
    EXPECT_EQ(r.top, work.top);
    EXPECT_EQ(r.right - r.left, 635);
    EXPECT_EQ(r.bottom - r.top, 570);
}

TEST_F(MainFormTest, UserCloseAsksTheCloseQuery) {
    auto form = startForm();
    test::Recorder query;
    link(form->closeQuery, query);

    query.answer = TData::of(1);
    SendMessageW(form->handle(), WM_CLOSE, 0, 0);
    ASSERT_NE(form->handle(), nullptr);  // refused
    EXPECT_EQ(query.reads.size(), 1u);
    EXPECT_EQ(rec.count(2), 0u);
    EXPECT_TRUE(engine().on());

    query.answer = TData::of(0);
    SendMessageW(form->handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(form->handle(), nullptr);
    EXPECT_EQ(rec.count(2), 1u);
    EXPECT_FALSE(engine().on());
    EXPECT_EQ(stored(L"Width"), 635);  // saved on every close
}

TEST_F(MainFormTest, CloseWhileHiddenStoresTheLastPosition) {
    auto form = startForm();
    ASSERT_TRUE(test::placeWindow(form->handle(), RECT{15, 25, 615, 475}));
    ShowWindow(form->handle(), SW_HIDE);
    SendMessageW(form->handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(stored(L"Left"), 15);
    EXPECT_EQ(stored(L"Top"), 25);
    EXPECT_EQ(stored(L"Height"), 450);
    EXPECT_EQ(stored(L"Width"), 600);
}

TEST_F(MainFormTest, MaximisedCloseStoresTheNormalPosition) {
    auto form = startForm();
    ASSERT_TRUE(test::placeWindow(form->handle(), RECT{50, 60, 660, 480}));
    ShowWindow(form->handle(), SW_MAXIMIZE);
    test::pumpFor(50);
    SendMessageW(form->handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(stored(L"Left"), 50);
    EXPECT_EQ(stored(L"Top"), 60);
    EXPECT_EQ(stored(L"Height"), 420);
    EXPECT_EQ(stored(L"Width"), 610);
}

// On a screen of 192 DPI the kept size is still the outer size the window
// would have at 96 DPI, so it means the same on any screen and in files kept
// before; a kept size comes back scaled to the screen.
TEST_F(MainFormTest, SizeIsKeptInDesignPixelsAtAnyDpi) {
    using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    const auto adjustForDpi = reinterpret_cast<AdjustForDpiFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (!adjustForDpi) GTEST_SKIP() << "no AdjustWindowRectExForDpi";
    // The window's outer size for a client area of w x h at `dpi`.
    auto outerAt = [&](HWND h, int w, int ht, int dpi) {
        RECT r{0, 0, w, ht};
        adjustForDpi(&r, static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(h, GWL_EXSTYLE)), static_cast<UINT>(dpi));
        return SIZE{r.right - r.left, r.bottom - r.top};
    };
    auto moveToDpi = [&](HWND h, int dpi, RECT suggested) {
        SendMessageW(h, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    };
    {
        auto form = startForm();
        HWND h = form->handle();
        // Doubled, it still fits a screen of 1024 x 768: the system keeps a window within the screen's size.
        ASSERT_TRUE(test::placeWindow(h, RECT{40, 30, 490, 360}));
        // The suggestion: the client area the frame of 96 DPI leaves, doubled, in the frame of 192 DPI.
        const SIZE frame96 = outerAt(h, 0, 0, 96);
        const SIZE big = outerAt(h, 2 * (450 - frame96.cx), 2 * (330 - frame96.cy), 192);
        moveToDpi(h, 192, RECT{40, 30, 40 + big.cx, 30 + big.cy});
        ASSERT_EQ(rect(h).right - rect(h).left, big.cx);
        SendMessageW(h, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(stored(L"Left"), 40);
    EXPECT_EQ(stored(L"Top"), 30);
    EXPECT_EQ(stored(L"Width"), 450);
    EXPECT_EQ(stored(L"Height"), 330);

    auto again = startForm();
    HWND h = again->handle();
    moveToDpi(h, 192, rect(h));
    again->loadPosition();
    const SIZE frame96 = outerAt(h, 0, 0, 96);
    const SIZE want = outerAt(h, 2 * (450 - frame96.cx), 2 * (330 - frame96.cy), 192);
    const RECT r = rect(h);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right - r.left, want.cx);
    EXPECT_EQ(r.bottom - r.top, want.cy);
}

// A close from outside (the tray's exit, another program) while a box of the program
// is up ends the box with its safe answer, and only then destroys the window: the
// box's caller goes on with a window that is still there.
TEST_F(MainFormTest, CloseUnderABoxAnswersItSafelyFirst) {
    const struct {
        UINT buttons;
        int answer;
    } cases[] = {{MB_OK, IDOK}, {MB_YESNO, IDNO}, {MB_YESNOCANCEL, IDCANCEL}, {MB_OKCANCEL, IDCANCEL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buttons);
        auto form = startForm();
        const HWND h = form->handle();
        int answer = 0;
        bool windowThere = false;
        {
            const EveryTick closeOnceUp([&] {
                if (!dialogOwnedBy(h)) return false;
                PostMessageW(h, WM_CLOSE, 0, 0);
                return true;
            });
            answer = MessageBoxW(h, L"?", L"box", c.buttons);
            windowThere = IsWindow(h) && !rec.count(2);
        }
        EXPECT_EQ(answer, c.answer);
        EXPECT_TRUE(windowThere);
        EXPECT_TRUE(test::pumpUntil([&] { return form->handle() == nullptr; }));
        EXPECT_EQ(rec.count(2), 1u);
        rec.seen.clear();
    }
}

// The same inside the save dialog's prompt to replace a file: the prompt is answered
// No, the dialog cancelled, then the window closes. Destroying the window under the
// prompt crashed the program.
TEST_F(MainFormTest, CloseUnderTheSaveDialogsReplacePromptCancelsTheDialogFirst) {
    const auto path = std::filesystem::temp_directory_path() / "citrelle-close-under-prompt.htm";
    std::ofstream(path) << "an old page";
    auto form = startForm();
    const HWND h = form->handle();
    HWND saveDialog = nullptr;
    std::optional<std::string> chosen;
    bool windowThere = false;
    {
        const EveryTick step([&] {
            if (!saveDialog) {
                saveDialog = dialogOwnedBy(h);
                if (!saveDialog) return false;
                HWND name = GetDlgItem(saveDialog, 0x47c);
                if (!name) name = GetDlgItem(saveDialog, 0x480);
                SetWindowTextW(name, path.wstring().c_str());
                PostMessageW(saveDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(saveDialog, IDOK)));
                return false;
            }
            if (!dialogOwnedBy(saveDialog)) return false;
            PostMessageW(h, WM_CLOSE, 0, 0);
            return true;
        });
        SaveDialogRequest request;
        request.owner = reinterpret_cast<std::uintptr_t>(h);
        request.filter = "HTML|*.htm";
        request.defaultExt = "htm";
        chosen = WinSideEffects().saveDialog(request);
        windowThere = IsWindow(h) && !rec.count(2);
    }
    EXPECT_EQ(chosen, std::nullopt);
    EXPECT_TRUE(windowThere);
    EXPECT_TRUE(test::pumpUntil([&] { return form->handle() == nullptr; }));
    EXPECT_EQ(rec.count(2), 1u);
    std::filesystem::remove(path);
}

// The program's run: start, then the loop until the window is gone.
TEST_F(MainFormTest, RunStartsAndReturnsWhenTheWindowCloses) {
    engine().reset();
    THIMainForm form(mainFormWindow(), settings());
    link(form.started, rec, 0);
    rec.onWork = [&](std::uint16_t port, TData&) {
        if (port == 0) PostMessageW(form.handle(), WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(form.run(), 0);
    EXPECT_EQ(rec.count(0), 1u);
    EXPECT_EQ(form.handle(), nullptr);
    EXPECT_FALSE(engine().on());
}

}  // namespace
}  // namespace citrelle
