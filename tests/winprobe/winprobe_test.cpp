// citrelle-winprobe against a stand-in main window: it finds the window by its title,
// reads the quote view from another process, waits past the loading text and closes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/win/quote_site.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle::test {
namespace {

struct ProbeRun {
    DWORD exitCode = 0;
    std::string out;  // UTF-8
};

// A window owned by this thread: its messages are pumped while the probe runs, or the
// probe's WM_GETTEXT would never be answered.
class StandIn {
public:
    StandIn(const wchar_t* title, const wchar_t* text) {
        main_ = CreateWindowExW(0, L"STATIC", title, WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        CreateWindowExW(0, L"BUTTON", L"not the view", WS_CHILD, 0, 0, 50, 20, main_, nullptr, nullptr, nullptr);
        // Like the favourites' memo: an edit inside a panel, before and after the view
        // whatever order the children are walked in.
        addPanelWithEdit();
        view_ = CreateWindowExW(0, L"EDIT", text, WS_CHILD | ES_MULTILINE | ES_READONLY, 0, 30, 200, 100, main_,
                                nullptr, nullptr, nullptr);
        addPanelWithEdit();
    }
    ~StandIn() {
        if (IsWindow(main_)) DestroyWindow(main_);
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    void setText(const wchar_t* text) { SetWindowTextW(view_, text); }
    bool closeAsked() const { return closeAsked_; }

    // Runs the probe; `whileRunning` is called once after 300 ms of pumping.
    template <typename F>
    ProbeRun probe(const std::wstring& args, F whileRunning) {
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        HANDLE readEnd = nullptr, writeEnd = nullptr;
        CreatePipe(&readEnd, &writeEnd, &sa, 0);
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        // On the test's desktop the probe finds this stand-in, and no other suite's window of that title.
        ChildProcess child(L"\"" + QuoteSite::windowsPathOf(CITRELLE_WINPROBE_EXE) + L"\" " + args, writeEnd);
        CloseHandle(writeEnd);
        ProbeRun run;
        if (!child.started()) {
            CloseHandle(readEnd);
            run.exitCode = 999;
            return run;
        }
        const DWORD started = GetTickCount();
        bool called = false;
        HANDLE process = child.handle();
        while (MsgWaitForMultipleObjects(1, &process, FALSE, 100, QS_ALLINPUT) != WAIT_OBJECT_0) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.hwnd == main_ && msg.message == WM_CLOSE) closeAsked_ = true;
                DispatchMessageW(&msg);
            }
            if (!called && GetTickCount() - started > 300) {
                called = true;
                whileRunning();
            }
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.hwnd == main_ && msg.message == WM_CLOSE) closeAsked_ = true;
        run.exitCode = child.waitForExit(0);
        char buf[512];
        DWORD got = 0;
        while (ReadFile(readEnd, buf, sizeof buf, &got, nullptr) && got > 0) run.out.append(buf, got);
        CloseHandle(readEnd);
        return run;
    }
    ProbeRun probe(const std::wstring& args) {
        return probe(args, [] {});
    }

private:
    void addPanelWithEdit() {
        const HWND panel =
            CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 140, 200, 40, main_, nullptr, nullptr, nullptr);
        CreateWindowExW(0, L"EDIT", L"not the view either", WS_CHILD, 0, 0, 200, 20, panel, nullptr, nullptr, nullptr);
    }

    HWND main_ = nullptr;
    HWND view_ = nullptr;
    bool closeAsked_ = false;
};

TEST(WinProbe, PrintsTheQuoteViewAsUtf8) {
    StandIn window(L"Citrelle 2.0", L"<Вася> привет\r\nвторая строка");
    const ProbeRun run = window.probe(L"");
    EXPECT_EQ(run.exitCode, 0u);
    // The source is UTF-8 and u8 literals stay UTF-8.
    EXPECT_EQ(run.out, reinterpret_cast<const char*>(u8"<Вася> привет\r\nвторая строка\n"));
    EXPECT_FALSE(window.closeAsked());
}

TEST(WinProbe, WaitsWhileTheLoadingTextIsShownThenCloses) {
    StandIn window(L"Citrelle 2.0", L"Загрузка цитаты, подождите.......");
    const ProbeRun run = window.probe(L"--wait-quote 20 --close", [&] { window.setText(L"Цитата"); });
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.out, reinterpret_cast<const char*>(u8"Цитата\n"));
    EXPECT_TRUE(window.closeAsked());
}

TEST(WinProbe, GivesUpWhenNoQuoteComes) {
    StandIn window(L"Citrelle 2.0", L"");
    EXPECT_EQ(window.probe(L"--wait-quote 1").exitCode, 1u);
}

TEST(WinProbe, RefusesADesktopThatDoesNotExist) {
    StandIn window(L"Citrelle 2.0", L"Цитата");
    const ProbeRun run = window.probe(L"--desktop no-such-desktop");
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_TRUE(run.out.empty());
}

TEST(WinProbe, IgnoresWindowsWithOtherTitles) {
    StandIn window(L"Citrelle 1.0", L"Цитата");
    const ProbeRun run = window.probe(L"");
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_TRUE(run.out.empty());
}

}  // namespace
}  // namespace citrelle::test
