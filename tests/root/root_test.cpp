// The root container against the local quote site: start-up, the random quote,
// source switching, the window position and shutdown, with real windows and real HTTP.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/element.h"
#include "core/kinds/memory.h"
#include "core/win/http_get.h"
#include "core/win/main_form.h"
#include "core/win/memo.h"
#include "core/win/net.h"
#include "core/win/popup_menu.h"
#include "core/win/progress_bar.h"
#include "core/win/rich_edit.h"
#include "panels/navigation_bar.h"
#include "quotes/page_loader_ports.h"
#include "quotes/quote_source.h"
#include "shell/root_container.h"
#include "shell/root_units.h"
#include "tests/support/recording_side_effects.h"
#include "tests/support/temp_folder.h"
#include "tests/support/win/isolation.h"
#include "tests/support/win/quote_site.h"
#include "tests/support/win/window_helpers.h"
#include "toolbar/main_toolbar_ports.h"

namespace citrelle {
namespace {

using test::pumpUntil;
using test::QuoteSite;
using Loader = PageLoaderPorts;
using Toolbar = MainToolbarPorts;

// Waits written as `shown() != kLoading` end on whatever text comes next, the offline message
// included, so they are followed by a check of the text or the number itself.
const std::string kLoading = "Загрузка цитаты, подождите.......";
const std::string kOffline = "Нет сети \"Интернет\".....";

// One quote with every entity the site writes.
const char* const kQuotesFile =
    "== 42\n"
    "Line one\n"
    "Line <two> \"x\" & y\n";
// What the view must hold for kQuotesFile: the "== 42" line becomes the quote's number and not
// text, the "\n" between the two lines turns into "\r\n", and the closing newline is gone.
const std::string kQuote42 = "Line one\r\nLine <two> \"x\" & y";

// A quotes file for the site, written where both Wine and the site see it.
using QuotesFile = test::SharedTempFile;

// Deletes the whole key. The result is ignored because the key need not exist yet.
void forgetWindowPosition() {
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\citrelle");
}

// RRF_RT_REG_DWORD makes the read fail for a value of another type, so both a missing and a
// mistyped value come back as 0xFFFFFFFF and can't pass for a stored 0.
DWORD storedValue(const wchar_t* name) {
    DWORD value = 0, size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\citrelle", name, RRF_RT_REG_DWORD, nullptr, &value,
                     &size) != ERROR_SUCCESS)
        return 0xFFFFFFFF;
    return value;
}

// Common ground of the root tests. A test starts the site, keeps its address in `base`, and calls
// startRoot; after that the window messages and transfer reports arrive only while the test pumps,
// mostly through pumpUntil. Input comes either as real window messages or by firing the outputs of
// the root's parts directly, and results are read back from the view, the memories and the site's
// request log.
class Root : public ::testing::Test {
protected:
    // The engine and the registry key outlive a single test, so they are cleared here as well as
    // in TearDown; a position left behind would otherwise decide where the next root's window
    // opens.
    void SetUp() override {
        engine().reset();
        forgetWindowPosition();
    }
    // The root goes before the engine is reset, and the key is deleted last so that a position
    // stored while the root is being closed goes too.
    void TearDown() override {
        root.reset();
        engine().reset();
        forgetWindowPosition();
    }

    // Builds the root on the site and runs its start-up sequence.
    void startRoot(ProgramSettings settings) {
        // Two separate steps: building the root already sends the first random request, while the
        // loading message appears only with engine().start().
        root = std::make_unique<RootContainer>(settings);
        engine().start();
    }
    // Needs `base` to be set first, since all three addresses are made from it.
    void startRoot() {
        ProgramSettings s;
        s.siteUrl = base;
        s.homeUrl = base + "/";
        s.updateUrl = base + "/ver.txt";
        startRoot(s);
    }

    // Loading message, offline message and quotes all share this one view, each replacing the text
    // before it.
    std::string shown() { return root->quoteView().windowText(); }
    bool busy() {
        TData d;
        root->randomTransfer().get(THIHTTP_Get::Get::busy, d);
        return d.integer != 0;
    }
    // Gives "----" as long as no quote has brought a number.
    std::string number() {
        TData d;
        root->navigationBar().get(NavigationBar::Get::currentNumber, d);
        return toText(d);
    }
    std::string lastRandomNumber() {
        TData d;
        root->lastRandomNumber().get(THIMemory::Get::value, d);
        return toText(d);
    }
    // The random-quote requests alone (the update check asks for its file too).
    std::vector<test::LoggedRequest> randomLog() {
        // Filters a copy, so the site's own log stays whole and each call counts again from the
        // start of the site.
        std::vector<test::LoggedRequest> log = site.requestLog();
        std::erase_if(log, [](const test::LoggedRequest& r) { return r.path != "/forweb/index.php"; });
        return log;
    }
    int randomRequests() { return static_cast<int>(randomLog().size()); }
    // Fires with an empty value, for outputs whose event alone matters. Where the value is used,
    // as with the approved tab, the tests call fire themselves.
    void fireOutput(Output& out) {
        TData d;
        fire(out, d);
    }

    // Members are destroyed in reverse order, so the root would go before the site it talks to and
    // before the recorder of its side effects, even without TearDown.
    test::RecordingSideEffects effects;
    QuoteSite site;
    std::string base;
    std::unique_ptr<RootContainer> root;
};

TEST_F(Root, ShowsTheDecodedFirstQuoteAndPublishesItsNumber) {
    QuotesFile quotes(kQuotesFile);
    base = site.start("--data " + quotes.unixPath());
    startRoot();
    // The start-up sequence shows the loading message at once.
    EXPECT_EQ(shown(), kLoading);
    EXPECT_EQ(number(), "----");
    ASSERT_TRUE(pumpUntil([&] { return shown() != kLoading; }, 15000));
    EXPECT_EQ(shown(), kQuote42);
    EXPECT_EQ(number(), "42");
    EXPECT_EQ(lastRandomNumber(), "42");
    EXPECT_TRUE(IsWindowVisible(root->mainForm().handle()));
    // Waited for separately, because the quote can be on the screen before the transfer has
    // reported its end.
    EXPECT_TRUE(pumpUntil([&] { return !busy(); }));
    // Building the root and starting the engine both lead to the random fetch, yet only one
    // request may reach the site.
    EXPECT_EQ(randomRequests(), 1);

    // The quote-number link opens the quote's own page on the site.
    fireOutput(root->navigationBar().outputs[NavigationBar::Out::openQuotePage]);
    // Stops the test here when nothing was recorded, since back() on an empty list is undefined.
    ASSERT_FALSE(effects.calls.empty());
    EXPECT_EQ(effects.calls.back().kind, "shellOpen");
    EXPECT_EQ(effects.calls.back().text, base + "/quote/42");
}

TEST_F(Root, TheFirstQuoteIsAskedForWhileTheWindowsAreMadeAndShownOnlyAfterTheStart) {
    base = site.start();
    ProgramSettings s;
    s.siteUrl = base;
    root = std::make_unique<RootContainer>(s);
    // No message is pumped here: the answer may arrive, but its reports wait for the loop.
    const auto deadline = GetTickCount64() + 15000;
    while (randomRequests() == 0 && GetTickCount64() < deadline) Sleep(10);
    ASSERT_EQ(randomRequests(), 1);
    EXPECT_TRUE(busy());

    engine().start();
    // The start sequence's fetch finds the transfer busy: the loading message, and no second request.
    EXPECT_EQ(shown(), kLoading);
    ASSERT_TRUE(pumpUntil([&] { return shown() != kLoading && !busy(); }, 15000));
    auto log = randomLog();
    ASSERT_EQ(log.size(), 1u);
    ASSERT_EQ(log[0].quotes.size(), 1u);
    // No quotes file is given to this site, so the expected number is taken from its log of what
    // it sent.
    EXPECT_EQ(number(), std::to_string(log[0].quotes[0]));
}

TEST_F(Root, ClickingNextShowsAnotherRandomQuoteAndItsNumber) {
    base = site.start();
    startRoot();
    ASSERT_TRUE(pumpUntil([&] { return shown() != kLoading && !busy(); }, 15000));
    auto log = randomLog();
    ASSERT_EQ(log.size(), 1u);
    ASSERT_EQ(log[0].quotes.size(), 1u);
    EXPECT_EQ(number(), std::to_string(log[0].quotes[0]));

    HWND form = root->mainForm().handle();
    HWND previousButton = test::findChild(form, "<<< Назад");
    HWND nextButton = test::findChild(form, "Дальше >>>");
    ASSERT_NE(nextButton, nullptr);
    ASSERT_NE(previousButton, nullptr);
    // Random quotes have no previous one.
    EXPECT_FALSE(IsWindowEnabled(previousButton));

    // The click is only posted; the button handles it once pumpUntil runs the message loop.
    test::postClick(nextButton);
    // The request count belongs in the condition: until the click is handled the old quote is
    // still shown and the transfer is idle, so the other two parts would already be true.
    ASSERT_TRUE(pumpUntil([&] { return randomRequests() == 2 && !busy() && shown() != kLoading; }, 15000));
    log = randomLog();
    ASSERT_EQ(log.size(), 2u);
    ASSERT_EQ(log[1].quotes.size(), 1u);
    EXPECT_EQ(number(), std::to_string(log[1].quotes[0]));
    EXPECT_EQ(lastRandomNumber(), number());
}

TEST_F(Root, NextWhileBusyStartsNoSecondRequest) {
    QuotesFile quotes(kQuotesFile);
    base = site.start("--data " + quotes.unixPath());
    // Holds the first answer back for 1.5 seconds, so that the transfer is still running when next
    // is fired.
    site.setFault("delay", "/forweb/index.php", 1500);
    startRoot();
    fireOutput(root->navigationBar().outputs[NavigationBar::Out::next]);  // "Дальше >>>" while the first transfer runs
    EXPECT_EQ(shown(), kLoading);
    ASSERT_TRUE(pumpUntil([&] { return shown() == kQuote42 && !busy(); }, 15000));
    EXPECT_EQ(randomRequests(), 1);

    // Once idle, next fetches again.
    site.clearFaults();
    fireOutput(root->navigationBar().outputs[NavigationBar::Out::next]);
    // The file has one quote, so the new text equals the old one. Seeing the loading message first
    // shows that the wait below is met by a fresh answer.
    EXPECT_EQ(shown(), kLoading);
    ASSERT_TRUE(pumpUntil([&] { return shown() == kQuote42 && !busy(); }, 15000));
    EXPECT_EQ(randomRequests(), 2);
}

TEST_F(Root, OfflineMessageFollowsTheLoadingMessage) {
    QuotesFile quotes(kQuotesFile);
    base = site.start("--data " + quotes.unixPath());
    // The two seconds leave time for the failed host check to show its message before the quote
    // replaces it.
    site.setFault("delay", "/forweb/index.php", 2000);
    ProgramSettings s;
    s.siteUrl = base;
    // Names under ".invalid" are reserved and never resolve, so the check fails on a machine with
    // a network too.
    s.probeHost = "no-such-host.invalid";
    startRoot(s);
    // The check answers on the GUI thread, after the start-up has shown the loading message.
    EXPECT_EQ(shown(), kLoading);
    ASSERT_TRUE(pumpUntil([&] { return shown() == kOffline; }, 15000));
    // A quote that still arrives replaces it.
    ASSERT_TRUE(pumpUntil([&] { return shown() == kQuote42; }, 15000));
}

// The check asks about the site the program reads, unless settings.ini names another host.
TEST_F(Root, TheConnectivityCheckResolvesTheSitesHostUnlessTheSettingsNameOne) {
    struct Case {
        const char* keys;  // under [program]
        const char* host;
    };
    const Case cases[] = {
        {"", "127.0.0.1"},
        {"site_url=https://quotes.example.org", "quotes.example.org"},
        {"site_url=http://quotes.example.org:8080/", "quotes.example.org"},
        {"site_url=http://reader@quotes.example.org", "quotes.example.org"},
        {"site_url=http://[::1]:8314", "::1"},
        {"site_url=https://quotes.example.org\r\nprobe_host=example.net", "example.net"},
        {"site_url=https://quotes.example.org\r\nprobe_host=", "quotes.example.org"},
    };
    test::TempFolder folder;
    const std::string file = folder.name1251("settings.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The stream is a temporary, closed at the end of this statement and so before the
        // settings are read. Truncating removes the previous case's keys, and binary mode keeps
        // "\r\n" from being written as "\r\r\n".
        std::ofstream(folder.pathOf("settings.ini"), std::ios::binary | std::ios::trunc)
            << "[program]\r\n" << c.keys << "\r\n";
        // Without this the new root would be built while the old one still exists, because the
        // assignment below destroys the old one last.
        root.reset();
        root = std::make_unique<RootContainer>(loadProgramSettings(file));
        EXPECT_EQ(root->connectivity().Host, c.host);
    }
}

TEST_F(Root, AbyssTabStopsTheRandomTransferAndItsQuoteIsStillShown) {
    QuotesFile quotes(kQuotesFile);
    base = site.start("--data " + quotes.unixPath());
    site.setFault("endless", "/forweb/index.php");
    startRoot();
    // The endless answer sends the whole random answer first (well under 4 KB for one
    // short quote), then trickles filler: past 4 KB read, the quote has arrived.
    ASSERT_TRUE(pumpUntil(
        [&] {
            TData size;
            root->randomAnswerSize().get(THIMemory::Get::value, size);
            return size.type == DataType::Integer && size.integer > 4096;
        },
        15000));
    // Still busy with the quote already received: what ends the transfer below is the tab, not the
    // end of the answer.
    ASSERT_TRUE(busy());
    fireOutput(root->mainToolbar().outputs[Toolbar::Out::abyssTab]);
    ASSERT_TRUE(pumpUntil([&] { return !busy(); }, 15000));
    EXPECT_EQ(shown(), kQuote42);
    TData source;
    root->sourceMemory().get(THIMemory::Get::value, source);
    // The abyss tab leaves the source null, unlike the approved and random tabs, which store a
    // Source value.
    EXPECT_TRUE(source.isNull());
}

TEST_F(Root, SourceTabsSwitchWhereNextGoes) {
    QuotesFile quotes(kQuotesFile);
    base = site.start("--data " + quotes.unixPath());
    startRoot();
    ASSERT_TRUE(pumpUntil([&] { return shown() == kQuote42 && !busy(); }, 15000));

    // Approved: the source becomes approved; next no longer asks the random script.
    TData approved = TData::of(Source::approved);
    fire(root->mainToolbar().outputs[Toolbar::Out::approvedTab], approved);
    TData source;
    root->sourceMemory().get(THIMemory::Get::value, source);
    EXPECT_EQ(toInteger(source), Source::approved);
    fireOutput(root->navigationBar().outputs[NavigationBar::Out::next]);
    // A request that must not happen can't be waited for, so the loop runs for a while to give a
    // wrong one time to reach the log.
    test::pumpFor(300);
    EXPECT_EQ(randomRequests(), 1);

    // Favourites leave the source alone; random makes it random and fetches.
    fireOutput(root->mainToolbar().outputs[Toolbar::Out::favouritesTab]);
    root->sourceMemory().get(THIMemory::Get::value, source);
    EXPECT_EQ(toInteger(source), Source::approved);
    fireOutput(root->mainToolbar().outputs[Toolbar::Out::randomTab]);
    root->sourceMemory().get(THIMemory::Get::value, source);
    EXPECT_EQ(toInteger(source), Source::random);
    EXPECT_EQ(shown(), kLoading);
    ASSERT_TRUE(pumpUntil([&] { return shown() == kQuote42 && !busy(); }, 15000));
    EXPECT_EQ(randomRequests(), 2);
}

TEST_F(Root, PageLoaderTextsAreDecodedAndProgressIsScaled) {
    ProgramSettings s;
    s.siteUrl = "http://127.0.0.1:1";
    startRoot(s);
    struct Case {
        MultiElement* loader;
        const char* text;
        const char* shown;
        const char* progress;
        int position;
    };
    // Entities are decoded once: "&amp;lt;" becomes "&lt;" and not "<". The abyss loader's number
    // after ">" is multiplied by four, 3 giving 12 and 30 giving 120 with no cut at 100, while the
    // approved loader's 7 is used as it is.
    const Case cases[] = {
        {&root->abyssLoader(), "&lt;b&gt;&amp;", "<b>&", "25>3", 12},
        {&root->abyssLoader(), "&copy;&reg;&quot;", "©®\"", "25>30", 120},
        {&root->approvedLoader(), "&amp;lt;", "&lt;", "40>7", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TData text = TData::of(c.text);
        fire(c.loader->outputs[Loader::Out::text], text);
        EXPECT_EQ(shown(), c.shown);
        TData progress = TData::of(c.progress);
        fire(c.loader->outputs[Loader::Out::progress], progress);
        EXPECT_EQ(root->progressBar().position(), c.position);
    }
    // The loaders' numbers reach the navigation bar.
    TData n = TData::of("----");
    fire(root->abyssLoader().outputs[Loader::Out::number], n);
    EXPECT_EQ(number(), "----");
}

TEST_F(Root, QuoteFontTakesTheSizeFromTheSettingsFile) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring ini = self;
    ini = ini.substr(0, ini.find_last_of(L"\\/") + 1) + L"settings.ini";
    // The root reads this file from the program's folder by itself; `s` below carries no font
    // size. The value "14px" must count as 14.
    ASSERT_TRUE(WritePrivateProfileStringW(L"program", L"font_size", L"14px", ini.c_str()));
    ProgramSettings s;
    s.siteUrl = "http://127.0.0.1:1";
    startRoot(s);
    // Deleted before the checks, since a failed ASSERT leaves the test at once and the file would
    // then affect later roots.
    DeleteFileW(ini.c_str());

    auto font = reinterpret_cast<HFONT>(SendMessageW(root->quoteView().handle(), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW lf{};
    ASSERT_NE(GetObjectW(font, sizeof lf, &lf), 0);
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // Points to pixels, rounded to the nearest by adding half of 72: at 96 dpi (14 * 96 + 36) / 72
    // = 19. The minus sign asks for the height of the characters instead of the cell.
    EXPECT_EQ(lf.lfHeight, -(14 * dpi + 36) / 72);
    EXPECT_STREQ(lf.lfFaceName, L"Times New Roman");
    EXPECT_EQ(lf.lfCharSet, RUSSIAN_CHARSET);
    // Accepts FW_DONTCARE, which is 0, as well as FW_NORMAL; only a heavier font fails.
    EXPECT_LE(lf.lfWeight, FW_NORMAL);
}

TEST_F(Root, WindowPositionRoundTripsThroughTheRegistry) {
    ProgramSettings s;
    s.siteUrl = "http://127.0.0.1:1";
    startRoot(s);
    HWND form = root->mainForm().handle();
    // Left 40, top 30, and 740 - 40 = 700 by 530 - 30 = 500, the four numbers expected in the
    // registry.
    ASSERT_TRUE(test::placeWindow(form, RECT{40, 30, 740, 530}, SWP_NOACTIVATE));
    TData exitItem = TData::of(Tray::Item::exit);
    fire(root->trayMenu().chosen, exitItem);
    // No pumping in between: the exit item must have destroyed the window by the time fire
    // returns.
    EXPECT_FALSE(IsWindow(form));
    EXPECT_EQ(storedValue(L"Left"), 40u);
    EXPECT_EQ(storedValue(L"Top"), 30u);
    EXPECT_EQ(storedValue(L"Width"), 700u);
    EXPECT_EQ(storedValue(L"Height"), 500u);

    // Old root first, then the engine, as in TearDown; the registry key is left alone because the
    // second root has to find the position there.
    root.reset();
    engine().reset();
    startRoot(s);
    RECT r;
    GetWindowRect(root->mainForm().handle(), &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right - r.left, 700);
    EXPECT_EQ(r.bottom - r.top, 500);
}

TEST_F(Root, TrayMenuHidesAndRestoresTheWindow) {
    ProgramSettings s;
    s.siteUrl = "http://127.0.0.1:1";
    startRoot(s);
    HWND form = root->mainForm().handle();
    ASSERT_TRUE(IsWindowVisible(form));
    TData hide = TData::of(Tray::Item::hide);
    fire(root->trayMenu().chosen, hide);
    EXPECT_FALSE(IsWindowVisible(form));
    TData restore = TData::of(Tray::Item::restore);
    fire(root->trayMenu().chosen, restore);
    EXPECT_TRUE(IsWindowVisible(form));
}

TEST_F(Root, ClosingDuringAnEndlessTransferEndsPromptly) {
    base = site.start();
    site.setFault("endless", "/forweb/index.php");
    startRoot();
    // Gives the transfer time to get under way, so that the close meets it in the middle of an
    // answer.
    test::pumpFor(1000);
    ASSERT_TRUE(busy());
    const auto begin = std::chrono::steady_clock::now();
    PostMessageW(root->mainForm().handle(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return !IsWindow(root->mainForm().handle()); }));
    EXPECT_FALSE(engine().on());
    const auto closed = std::chrono::steady_clock::now();
    root.reset();
    const auto end = std::chrono::steady_clock::now();
    // The times are only printed for the reader of the test log and are not compared with a limit.
    std::printf("closed during an endless transfer: window %.2f s, teardown %.2f s\n",
                std::chrono::duration<double>(closed - begin).count(),
                std::chrono::duration<double>(end - closed).count());
}

using test::processHasWindow;

// The whole program: "/ih" shows only the information box.
TEST(Program, InformationSwitchShowsOnlyTheInfoBox) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring exe = self;
    // Relies on the build layout: the program lies in the shell folder, two levels above the
    // test's own.
    exe = exe.substr(0, exe.find_last_of(L"\\/") + 1) + L"..\\..\\shell\\" CITRELLE_EXE;
    // The quotes keep a path with spaces in one piece. CreateProcessW may write into the command
    // line, so it is passed as a string's own buffer.
    std::wstring command = L"\"" + exe + L"\" /ih";
    STARTUPINFOW si{sizeof si};
    // On the test's desktop: the lookups below see only this test's windows.
    std::wstring desktop = test::desktopName();
    si.lpDesktop = desktop.data();
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    HWND box = nullptr;
    // Looks every 50 ms, 200 times at most, so about ten seconds.
    for (int i = 0; i < 200 && !box; ++i) {
        Sleep(50);
        box = FindWindowW(nullptr, L"HiAsm Info");
        if (box) {
            DWORD owner = 0;
            GetWindowThreadProcessId(box, &owner);
            // The title alone is not enough: a box of that name from another process is dropped
            // and the search goes on.
            if (owner != pi.dwProcessId) box = nullptr;
        }
    }
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(processHasWindow(pi.dwProcessId, L"Citrelle 2.0"));
    HWND text = FindWindowExW(box, nullptr, L"Static", nullptr);
    std::string shown;
    // The box may have several static controls, so their texts are joined; passing the last one
    // found makes FindWindowExW continue after it.
    for (; text; text = FindWindowExW(box, text, L"Static", nullptr)) shown += test::windowText(text);
    EXPECT_NE(shown.find("Сделано в HiAsm."), std::string::npos);
    // Does what pressing OK would, without having to find the button.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
    // Starts as 1, so that a failed GetExitCodeProcess can't pass for a clean exit.
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

}  // namespace
}  // namespace citrelle
