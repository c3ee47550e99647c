// Every control of the program as a screen reader or an automation tool sees it:
// the main window with the favourites and their search field, the about box and
// the update box. One table is printed: each visible window's class and text as
// another process reads them (citrelle-winprobe --controls), and its role, name
// and state as the accessibility interface gives them in this process, which
// hosts the windows. Every control a user can act on must have a name that says
// what it does and a fitting role.
#include <windows.h>

#include <oleacc.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/win/img_btn.h"
#include "core/win/label.h"
#include "core/win/list_box.h"
#include "core/win/main_form.h"
#include "core/win/memo.h"
#include "core/win/panel.h"
#include "core/win/progress_bar.h"
#include "core/win/win.h"
#include "core/win/win_side_effects.h"
#include "favourites/favourites_store.h"
#include "shell/root_container.h"
#include "tests/support/recording_side_effects.h"
#include "tests/support/temp_folder.h"
#include "tests/support/win/keyboard.h"
#include "tests/support/win/quote_site.h"
#include "tests/support/win/window_helpers.h"
#include "toolbar/main_toolbar_ports.h"

namespace citrelle {
namespace {


// The served quote. startRoot waits for "Line one" in the quote view, and the number 42 is the
// text of the link the first test looks up.
const char* const kQuotesFile =
    "== 42\n"
    "Line one\n"
    "Строка два\n";
// Written to the favourites file in this order and expected in the list in the same order. They
// are unsorted and differ in length, so a reordered or shortened item name shows up.
const std::vector<std::string> kNumbers{"110611", "7", "123456"};

// One UTF-16 unit needs at most 3 bytes of UTF-8 (a surrogate pair takes 4 for two units), so the
// buffer always suffices. An empty text makes the call return 0, which gives an empty string.
std::string utf8(const std::wstring& text) {
    std::string out(text.size() * 3 + 1, '\0');
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                      static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(static_cast<std::size_t>(std::max(n, 0)));
    return out;
}

// Each control character becomes one space, so "a\r\nb" turns into "a", two spaces, "b". `most`
// counts bytes: at 60, Cyrillic text is cut after about 30 letters. Passing npos turns the cut
// off.
std::string oneLine(std::string text, std::size_t most = 60) {
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    if (text.size() > most) text = text.substr(0, most) + "...";
    return text;
}

// The zeroed buffer makes a failed call, such as one for a window already gone, come out as an
// empty name.
std::wstring className(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring roleText(long role) {
    wchar_t text[64] = {};
    GetRoleTextW(static_cast<DWORD>(role), text, 64);
    return text;
}

// GetStateTextW names one state at a time, so each set bit is asked for separately. For example
// 0x100002 gives the texts of 0x2 (selected) and 0x100000 (focusable), joined by a comma; no set
// bits give an empty string.
std::wstring stateText(long states) {
    std::wstring all;
    for (long bit = 1; bit != 0 && bit <= 0x40000000; bit <<= 1) {
        if (!(states & bit)) continue;
        wchar_t text[64] = {};
        GetStateTextW(static_cast<DWORD>(bit), text, 64);
        if (!all.empty()) all += L", ";
        all += text;
    }
    return all;
}

// One window as this process's accessibility interface gives it.
struct Row {
    HWND window = nullptr;
    int depth = 0;
    std::wstring windowClass;
    std::wstring text;
    HRESULT found = E_FAIL;  // AccessibleObjectFromWindow's answer
    // Stays 0 when the object is missing or does not answer with a number; the same goes for
    // `states`.
    long role = 0;
    long states = 0;
    std::wstring name;
    // The three item vectors run in parallel: index i is the same item in each. They stay empty
    // unless the role is a list.
    std::vector<std::wstring> itemNames;  // a list's items
    std::vector<long> itemRoles;
    std::vector<long> itemStates;
};

// Copies everything out of the window and its accessible object, so the row can still be read
// after the window has closed.
Row readAccessible(HWND window, int depth) {
    Row row;
    row.window = window;
    row.depth = depth;
    row.windowClass = className(window);
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    row.text = text;
    IAccessible* object = nullptr;
    // OBJID_CLIENT asks for the object of the control itself rather than of its frame. The call
    // hands over a reference, which the Release at the end gives back.
    row.found = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                           reinterpret_cast<void**>(&object));
    // The row goes back with its default role, states and name; `found` tells the caller why.
    if (FAILED(row.found) || !object) return row;
    // Child number 0 (CHILDID_SELF) means the object itself; its simple children are numbered from
    // 1.
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT value{};
    // A role or state may also come as a string, so the type is checked before lVal is read. The
    // variant is cleared before it is used again.
    if (SUCCEEDED(object->get_accRole(self, &value)) && value.vt == VT_I4) row.role = value.lVal;
    VariantClear(&value);
    if (SUCCEEDED(object->get_accState(self, &value)) && value.vt == VT_I4) row.states = value.lVal;
    VariantClear(&value);
    BSTR name = nullptr;
    // S_FALSE is a success code that means "no name", hence the comparison with S_OK instead of
    // SUCCEEDED.
    if (object->get_accName(self, &name) == S_OK && name) row.name = name;
    SysFreeString(name);
    long children = 0;
    if (row.role == ROLE_SYSTEM_LIST && SUCCEEDED(object->get_accChildCount(&children))) {
        for (long i = 1; i <= children; ++i) {
            VARIANT child{};
            child.vt = VT_I4;
            child.lVal = i;
            BSTR itemName = nullptr;
            object->get_accName(child, &itemName);
            // A null name is stored as an empty one, and an unanswered role or state as 0.
            // Something is pushed for every child, which keeps the three vectors in step.
            row.itemNames.emplace_back(itemName ? itemName : L"");
            SysFreeString(itemName);
            VARIANT itemValue{};
            object->get_accRole(child, &itemValue);
            row.itemRoles.push_back(itemValue.vt == VT_I4 ? itemValue.lVal : 0);
            VariantClear(&itemValue);
            object->get_accState(child, &itemValue);
            row.itemStates.push_back(itemValue.vt == VT_I4 ? itemValue.lVal : 0);
            VariantClear(&itemValue);
        }
    }
    object->Release();
    return row;
}

// Every visible window from `top` down, parents first.
void walk(HWND top, int depth, std::vector<Row>& rows) {
    // A hidden window ends the walk of its whole branch, which is why the navigation bar is
    // missing while the favourites cover it.
    if (!IsWindowVisible(top)) return;
    rows.push_back(readAccessible(top, depth));
    // Siblings come in stacking order, the front one first.
    for (HWND child = GetWindow(top, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        walk(child, depth + 1, rows);
}

// A line of citrelle-winprobe --controls: what another process reads.
struct Seen {
    std::string windowClass, text, states, extra;
};

// Splits each line at its tabs, keeping empty fields, and takes only lines of exactly five.
// "a\tb\tc\td\te" gives {b, c, d, e}: the first field is dropped. Other lines of the output are
// passed over.
std::vector<Seen> parseControls(const std::string& out) {
    std::vector<Seen> seen;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        // What follows the last tab, or the whole line when it has none.
        fields.push_back(line.substr(start));
        if (fields.size() == 5) seen.push_back({fields[1], fields[2], fields[3], fields[4]});
    }
    return seen;
}

// Matches by class and text, not by handle, so two windows alike in both get the same first entry.
// The row's line breaks are flattened because a probe line has to hold the text in a single field.
// The pointer is good only while `seen` does not grow.
const Seen* seenFor(const std::vector<Seen>& seen, const Row& row) {
    const std::string cls = utf8(row.windowClass), text = oneLine(utf8(row.text), std::string::npos);
    for (const Seen& s : seen)
        if (s.windowClass == cls && s.text == text) return &s;
    return nullptr;
}

// The roles whose enabled controls must carry a name. Static text, progress bars and panels are
// left out.
bool actionable(long role) {
    return role == ROLE_SYSTEM_PUSHBUTTON || role == ROLE_SYSTEM_PAGETAB || role == ROLE_SYSTEM_LINK ||
           role == ROLE_SYSTEM_LIST || role == ROLE_SYSTEM_TEXT || role == ROLE_SYSTEM_CHECKBUTTON;
}

// A name that says something: it holds a letter ("?" or "----" alone say nothing).
bool meaningful(const std::wstring& name) {
    // IsCharAlphaW knows Cyrillic letters too. Digits do not count, so "42" alone fails while
    // "Перейти на страничку цитаты 42" passes.
    for (wchar_t c : name)
        if (IsCharAlphaW(c)) return true;
    return false;
}

// Gives each test a local quote site, a favourites file and a recorder that takes message boxes
// instead of showing them. The program itself is made only by startRoot, after SetUp has written
// the files it reads.
class Accessibility : public ::testing::Test {
protected:
    void SetUp() override {
        // The accessibility calls need COM on this thread. The result is kept because only a
        // successful call, S_FALSE included, may be paired with CoUninitialize.
        com_ = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        engine().reset();
        // Deletes the key with all below it for the user running the tests, so no test starts from
        // kept settings. A missing key only returns an error code, which is ignored.
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\citrelle");
        // A version file naming another version: the update box comes up.
        base = site.start("--data " + quotes.unixPath() + " --version 2.1");
        // Each line is a number, '>' and the text in hex, so "7>41" is quote 7 with the text "A".
        // Binary mode keeps "\r\n" from becoming "\r\r\n". The file is closed when SetUp ends,
        // before the program opens it.
        std::ofstream file(folder.pathOf(FavouritesStore::kFileName), std::ios::binary);
        for (const auto& n : kNumbers) file << n << ">41\r\n";
    }
    void TearDown() override {
        // The program goes first, while the engine and COM that its windows use are still there.
        root.reset();
        engine().reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\citrelle");
        if (SUCCEEDED(com_)) CoUninitialize();
    }

    // Brings the program up without run(), whose message loop would block the test; pumpUntil
    // handles the messages instead.
    void startRoot() {
        ProgramSettings s;
        s.siteUrl = base;
        s.homeUrl = base + "/";
        s.updateUrl = base + "/ver.txt";
        s.favouritesFile = folder.name1251(FavouritesStore::kFileName);
        root = std::make_unique<RootContainer>(s);
        engine().start();
        ASSERT_TRUE(test::pumpUntil([&] { return root->quoteView().windowText().starts_with("Line one"); }, 15000));
        // The start-up timer has put the best quotes tab in front.
        const HWND best = test::findChild(main(), "Лучшие", L"Button");
        // GW_CHILD gives the sibling at the front of the stacking order, so this holds once the
        // tab has been raised.
        ASSERT_TRUE(test::pumpUntil([&] { return GetWindow(GetParent(best), GW_CHILD) == best; }));
    }
    HWND main() { return root->mainForm().handle(); }
    std::vector<Seen> seenFromAnotherProcess() {
        // Messages must be handled while the probe runs: the text of a control in another process
        // is fetched by a message that this thread has to answer.
        const test::ProgramRun run =
            test::runPumping(L"\"" + test::QuoteSite::windowsPathOf(CITRELLE_WINPROBE_EXE) + L"\" --controls");
        // A non-zero exit is reported along with the probe's output, and whatever lines came are
        // still parsed.
        EXPECT_EQ(run.exitCode, 0u) << run.out;
        return parseControls(run.out);
    }
    // The recorded box of that caption, shown for real: `inside` runs while it is up.
    void showForReal(const std::string& caption, const std::function<void(HWND box)>& inside);

    // The table, and the rows the checks below need.
    void print(const char* title, const std::vector<Row>& rows, const std::vector<Seen>& seen) {
        // The table is in Markdown form, so a captured log can be pasted as it is.
        std::printf("\n%s\n| control | class | window text (another process) | role | name | state |\n"
                    "|---|---|---|---|---|---|\n",
                    title);
        for (const Row& row : rows) {
            const Seen* s = seenFor(seen, row);
            // Null for a window the program did not make, such as a control of a message box; its
            // class name is then printed in place of the kind.
            const Win* element = Win::fromHandle(row.window);
            // Two dots for each level: a window at depth 2 starts with "....".
            std::string control(static_cast<std::size_t>(row.depth) * 2, '.');
            control += element ? kindName(*element) : utf8(row.windowClass);
            std::string role = FAILED(row.found) ? "no object" : utf8(roleText(row.role));
            std::printf("| %s | %s | %s | %s | %s | %s |\n", control.c_str(), utf8(row.windowClass).c_str(),
                        s ? oneLine(s->text).c_str() : "(not seen)", role.c_str(), oneLine(utf8(row.name)).c_str(),
                        utf8(stateText(row.states)).c_str());
            // At most the first five items are printed; the checks still cover the whole list.
            for (std::size_t i = 0; i < row.itemNames.size() && i < 5; ++i) {
                std::printf("| %s item %zu | | | %s | %s | %s |\n", std::string(control.size(), '.').c_str(), i + 1,
                            utf8(roleText(row.itemRoles[i])).c_str(), utf8(row.itemNames[i]).c_str(),
                            utf8(stateText(row.itemStates[i])).c_str());
            }
        }
        std::fflush(stdout);
    }

    test::RecordingSideEffects effects;
    test::QuoteSite site;
    test::SharedTempFile quotes{kQuotesFile};
    test::TempFolder folder;
    std::string base;
    std::unique_ptr<RootContainer> root;

private:
    // A failure code to begin with, so TearDown does not uninitialise COM unless SetUp got it.
    HRESULT com_ = E_FAIL;
};

// The box shown by a timer of this thread, which runs inside the box's own loop.
struct BoxVisit {
    // `busy` is needed because `inside` handles messages while the probe runs, so the timer can
    // fire again in the middle of a visit. `done` makes any later tick do nothing.
    std::function<void(HWND)> inside;
    bool done = false;
    bool busy = false;
};
// A timer procedure receives no pointer of the caller's, so the visit is passed through this
// variable.
BoxVisit* visiting = nullptr;

// Runs on each tick until a box is found: visits it, stops the timer, then presses a button so
// that the blocked messageBox call returns.
void CALLBACK visitBox(HWND, UINT, UINT_PTR timer, DWORD) {
    if (!visiting || visiting->busy || visiting->done) return;
    HWND box = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM found) WINAPI -> BOOL {
            // "#32770" is the window class of the system's dialogs, message boxes included.
            // Returning TRUE goes on to the next window, FALSE stops at the first match.
            if (className(hwnd) != L"#32770" || !IsWindowVisible(hwnd)) return TRUE;
            *reinterpret_cast<HWND*>(found) = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&box));
    // The box is not up yet; the next tick looks again.
    if (!box) return;
    visiting->busy = true;
    visiting->inside(box);
    visiting->busy = false;
    visiting->done = true;
    KillTimer(nullptr, timer);
    // The last button answers: OK, or No.
    int last = 0;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (className(child) == L"Button") last = GetDlgCtrlID(child);
    // Posted, not sent, so this procedure returns before the box handles the click and closes.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(last, BN_CLICKED), 0);
}

// Waits until the program has asked for a box of this caption, then shows that recorded request
// through the real side effects. If several requests carry the caption, the last is taken.
void Accessibility::showForReal(const std::string& caption, const std::function<void(HWND)>& inside) {
    const test::SideEffectCall* call = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        for (const auto& c : effects.calls)
            if (c.kind == "messageBox" && c.caption == caption) call = &c;
        return call != nullptr;
    }, 15000)) << caption;
    BoxVisit visit{inside};
    visiting = &visit;
    // Without a window the given id is ignored and the system picks one, which visitBox receives
    // and stops.
    SetTimer(nullptr, 0, 100, &visitBox);
    WinSideEffects real;
    // Blocks in the box's own message loop, which is what fires the timer. `visit` can therefore
    // live on this stack frame.
    real.messageBox(call->owner, call->text, call->caption, call->flags);
    visiting = nullptr;
    EXPECT_TRUE(visit.done) << caption;
}

TEST_F(Accessibility, EveryControlSaysWhatItIsAndWhatItDoes) {
    startRoot();
    // The favourites shown, one selected, the focus in the list: the panel covers the
    // quote view and hides the navigation bar, so the window is walked both ways.
    std::vector<Row> rows;
    // Taken before the favourites open, while the quote view and the navigation bar are visible.
    // The probe's reading follows in the same state, so both describe the same windows.
    walk(main(), 0, rows);
    std::vector<Seen> seen = seenFromAnotherProcess();
    TData none;
    // Fires the tab's output directly, as if the tab had been chosen.
    fire(root->mainToolbar().outputs[MainToolbarPorts::Out::favouritesTab], none);
    test::pump();
    // Read only after the tab has fired, since the favourites' panel is made on first need.
    auto& store = static_cast<FavouritesStore&>(*root->favourites().child());
    const HWND list = store.list().handle();
    // The focus and the Home key put the list in the state checked below: item 0 both selected and
    // focused.
    SetFocus(list);
    SendMessageW(list, WM_KEYDOWN, VK_HOME, 0);
    test::pump();
    std::vector<Row> favourites;
    // Starts at depth 1 because the panel lies below the main window, which is already in `rows`.
    walk(store.panel().handle(), 1, favourites);

    const std::vector<Seen> seenWithFavourites = seenFromAnotherProcess();
    // Windows visible both times are now listed twice, which does no harm as seenFor stops at the
    // first match.
    seen.insert(seen.end(), seenWithFavourites.begin(), seenWithFavourites.end());

    // `byText` and the pointers from `ofKind` point into this vector, so nothing may be added once
    // they exist.
    std::vector<Row> all = rows;
    all.insert(all.end(), favourites.begin(), favourites.end());
    print("The main window, then the favourites panel", all, seen);

    std::map<std::wstring, const Row*> byText;
    for (const Row& row : all) {
        SCOPED_TRACE(utf8(row.windowClass) + " \"" + oneLine(utf8(row.text)) + "\"");
        // Stops the test here, because the role and name of a row without an object mean nothing.
        ASSERT_TRUE(SUCCEEDED(row.found)) << "no accessibility object";
        EXPECT_NE(seenFor(seen, row), nullptr) << "another process does not see it so";
        const bool enabled = IsWindowEnabled(row.window);
        if (actionable(row.role) && enabled) {
            EXPECT_TRUE(meaningful(row.name)) << "unnamed";
        }
        // Only panels and the main window keep the system's "client".
        const Win* element = Win::fromHandle(row.window);
        if (row.role == ROLE_SYSTEM_CLIENT) {
            EXPECT_TRUE(row.depth == 0 || (element && kindName(*element) == "THIPanel")) << "no fitting role";
        }
        // emplace keeps the first row of a repeated text, so the main window's walk wins over the
        // favourites'. Untitled windows share one entry.
        byText.emplace(row.text, &row);
    }

    struct Expected {
        const wchar_t* text;  // the window text
        long role;
        const wchar_t* name;  // nullptr: any that says something
        long states;          // states it must have
    };
    // `states` lists the least a control must have; further states are allowed. The session row
    // expects the traffic to come out as 0 after division by 1024, so a served answer big enough
    // to round to 1 would break it.
    const Expected expected[] = {
        {L"?", ROLE_SYSTEM_PUSHBUTTON, L"О программе", STATE_SYSTEM_FOCUSABLE},
        {L"Аппрувир", ROLE_SYSTEM_PAGETAB, L"Аппрувир", STATE_SYSTEM_FOCUSABLE},
        {L"Лучшие", ROLE_SYSTEM_PAGETAB, L"Лучшие", STATE_SYSTEM_SELECTED},
        {L"Шрифт", ROLE_SYSTEM_PUSHBUTTON, L"Шрифт", STATE_SYSTEM_FOCUSABLE},
        {L"Добавить цитату в избранное", ROLE_SYSTEM_PUSHBUTTON, nullptr, STATE_SYSTEM_FOCUSABLE},
        {L"Дальше >>>", ROLE_SYSTEM_PUSHBUTTON, nullptr, STATE_SYSTEM_FOCUSABLE},
        {L"42", ROLE_SYSTEM_LINK, L"Перейти на страничку цитаты 42", STATE_SYSTEM_LINKED | STATE_SYSTEM_FOCUSABLE},
        {L"0 Кб за сессию", ROLE_SYSTEM_STATICTEXT, L"0 Кб за сессию", STATE_SYSTEM_READONLY},
        {L"Удалить", ROLE_SYSTEM_PUSHBUTTON, L"Удалить", STATE_SYSTEM_FOCUSABLE},
        {L"Сортировать", ROLE_SYSTEM_PUSHBUTTON, L"Сортировать", STATE_SYSTEM_FOCUSABLE},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(utf8(e.text));
        const auto found = byText.find(e.text);
        // The lines below dereference `found`, so a missing control must end the test.
        ASSERT_NE(found, byText.end());
        EXPECT_EQ(found->second->role, e.role);
        if (e.name) {
            EXPECT_EQ(found->second->name, e.name);
        }
        // Masking first ignores extra bits: a tab that is selected and focusable still passes when
        // only "selected" is asked for.
        EXPECT_EQ(found->second->states & e.states, e.states);
    }
    // The first row of that kind in walking order, or null, which the callers check before use.
    const auto ofKind = [&](const char* kind) -> const Row* {
        for (const Row& row : all)
            if (const Win* w = Win::fromHandle(row.window); w && kindName(*w) == kind) return &row;
        return nullptr;
    };
    const Row* progress = ofKind("ThiProgressBarEx");
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->role, ROLE_SYSTEM_PROGRESSBAR);
    const Row* search = ofKind("THIEdit");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->role, ROLE_SYSTEM_TEXT);
    EXPECT_EQ(search->name, L"Поиск в избранном");
    // The text role alone does not tell an editable field from a read-only one; this bit does.
    EXPECT_FALSE(search->states & STATE_SYSTEM_READONLY);

    // The list: a list of list items, each named by its whole number, the first
    // selected and focused.
    const Row* listRow = ofKind("THIListBox");
    ASSERT_NE(listRow, nullptr);
    EXPECT_EQ(listRow->role, ROLE_SYSTEM_LIST);
    EXPECT_EQ(listRow->name, L"Избранные цитаты");
    // Must hold before the loop and the checks on items 0 and 1 index these vectors.
    ASSERT_EQ(listRow->itemNames.size(), kNumbers.size());
    for (std::size_t i = 0; i < kNumbers.size(); ++i) {
        EXPECT_EQ(utf8(listRow->itemNames[i]), kNumbers[i]);
        EXPECT_EQ(listRow->itemRoles[i], ROLE_SYSTEM_LISTITEM);
    }
    EXPECT_TRUE(listRow->itemStates[0] & STATE_SYSTEM_SELECTED);
    EXPECT_TRUE(listRow->itemStates[0] & STATE_SYSTEM_FOCUSED);
    // Shows that the states belong to the single item and are not the list's own, repeated.
    EXPECT_FALSE(listRow->itemStates[1] & STATE_SYSTEM_SELECTED);
    // The default action clicks: "?" opens the about box.
    IAccessible* about = nullptr;
    ASSERT_TRUE(SUCCEEDED(AccessibleObjectFromWindow(byText.at(L"?")->window, static_cast<DWORD>(OBJID_CLIENT),
                                                     __uuidof(IAccessible), reinterpret_cast<void**>(&about))));
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    // Success only says the action was accepted. The box is looked for by pumping, as the click
    // may be handled later, and the recorder keeps it from blocking the test.
    EXPECT_EQ(about->accDoDefaultAction(self), S_OK);
    about->Release();
    EXPECT_TRUE(test::pumpUntil([&] {
        for (const auto& c : effects.calls)
            if (c.kind == "messageBox" && c.caption == "Citrelle") return true;
        return false;
    }));

    const Seen* listSeen = seenFor(seen, *listRow);
    ASSERT_NE(listSeen, nullptr);
    // With three numbers the probe must report "items=3": another process can count the entries as
    // well.
    EXPECT_EQ(listSeen->extra, "items=" + std::to_string(kNumbers.size()));
}

// The about box and the update box are the system's message boxes: their
// controls are the system's own.
TEST_F(Accessibility, TheAboutBoxAndTheUpdateBoxSayWhatTheyAre) {
    startRoot();
    {
        // The inner braces end the held-key state before any box is shown.
        const test::HeldKeys none(false);
        // F1 is handed straight to the shortcut handling, so the result does not depend on which
        // window has the focus.
        ASSERT_TRUE(root->mainForm().takeShortcut({main(), WM_KEYDOWN, VK_F1, 0, 0, {}}));
    }
    const bool onWine = !test::wineVersion().empty();
    // The about box was asked for by F1 above. The update box comes from the start sequence, as
    // the site serves version 2.1.
    for (const char* caption : {"Citrelle", "На сервере есть обновление"}) {
        SCOPED_TRACE(caption);
        std::vector<Row> rows;
        std::vector<Seen> seen;
        // Both readings have to happen while the box is up, for its windows are gone when
        // showForReal returns. The checks work on the copies.
        showForReal(caption, [&](HWND box) {
            walk(box, 0, rows);
            seen = seenFromAnotherProcess();
        });
        print(caption, rows, seen);
        // Without this, a box that was never visited would pass the loop with nothing checked.
        ASSERT_FALSE(rows.empty());
        int buttons = 0;
        for (const Row& row : rows) {
            SCOPED_TRACE(utf8(row.windowClass) + " \"" + oneLine(utf8(row.text)) + "\"");
            EXPECT_NE(seenFor(seen, row), nullptr) << "another process does not see it so";
            ASSERT_TRUE(SUCCEEDED(row.found));
            // The icon and the message text need an accessible object, but no name or button role.
            if (row.windowClass != L"Button") continue;
            ++buttons;
            EXPECT_TRUE(meaningful(row.name)) << "unnamed";
            // Only Wine, and only the "client" role, gets the printed note. Any other role there,
            // and every role on Windows, must be a push button.
            if (onWine && row.role == ROLE_SYSTEM_CLIENT) {
                std::printf("note: Wine's accessibility answers the system's button \"%s\" as \"%s\", not as a "
                            "push button; Windows answers it as a push button\n",
                            utf8(row.text).c_str(), utf8(roleText(row.role)).c_str());
            } else {
                EXPECT_EQ(row.role, ROLE_SYSTEM_PUSHBUTTON);
            }
        }
        // Catches a box in which no window had the class Button, so that no role was checked.
        EXPECT_GE(buttons, 1);
    }
}

}  // namespace
}  // namespace citrelle
