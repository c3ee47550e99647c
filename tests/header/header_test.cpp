// The header panel in a real main window: the font size read from settings.ini
// beside the program, the title on input 3, the about box and the layout.
#include <memory>
#include <string>
#include <vector>

#include "core/container.h"
#include "core/win/button_ex.h"
#include "core/win/file_io.h"
#include "core/win/label.h"
#include "core/win/panel.h"
#include "panels/header_panel.h"
#include "tests/support/elements.h"
#include "tests/support/win/picture.h"
#include "tests/support/win/window_fixtures.h"
#include "tests/support/win/window_helpers.h"

namespace citrelle {
namespace {


// Each test gets a fresh HeaderPanel inside a host element on a real form. Inputs go in through
// send, data outputs are pulled with read, and events the panel fires arrive in the recorder root.
// The settings file lies beside the program and is shared by these tests, so it is deleted both
// before and after each one.
class HeaderTest : public test::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // A file left by an interrupted run would otherwise supply the size in the "no file" case.
        DeleteFileW(settingsFile().c_str());
        host = std::make_unique<MultiElement>(hostFor<HeaderPanel>);
        // header is a plain pointer to what the host created and must not be used once the host is
        // reset. The two facts given here reappear in the about text.
        header = &host->create<HeaderPanel>(*form, AboutFacts{"quotes.example", "C:\\Programs\\Citrelle\\"});
        // Each event output is linked under its own index, so root.count can tell by that index
        // which output fired.
        for (std::uint16_t k = 0; k < HeaderPanel::Out::count; ++k) link(host->outputs[k], root, k);
        test::pump();
    }
    void TearDown() override {
        // The host goes first, while the form its panel was created on still exists.
        host.reset();
        DeleteFileW(settingsFile().c_str());
        PanelTest::TearDown();
    }

    static std::wstring settingsFile() { return wide(programFolder() + "settings.ini"); }

    // Calls the host directly, so an input's events are recorded by the time it returns.
    void send(std::uint16_t input, TData d) { host->work(input, d); }
    TData read(std::uint16_t output) { return test::readOutput(*host, output); }

    std::unique_ptr<MultiElement> host;
    HeaderPanel* header = nullptr;
    test::Recorder root;
};

TEST_F(HeaderTest, ReadsTheFontSizeFromTheSettingsFileBesideTheProgram) {
    struct Case {
        const char* name;
        const wchar_t* value;  // nullptr: no settings file
        int expected;
    };
    // A missing file gives an Integer 0, not Null. Null is kept for the time before the first
    // read.
    const Case cases[] = {
        {"a number", L"14", 14},
        {"digits then letters", L"12px", 12},
        {"no file", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(settingsFile().c_str());
        if (c.value) {
            // The full path matters: with a bare name Windows would write the file to its own
            // folder.
            ASSERT_TRUE(WritePrivateProfileStringW(L"program", L"font_size", c.value, settingsFile().c_str()));
        }
        // Without this the count of one below would include the events of earlier cases.
        root.seen.clear();
        // The text sent is only a trigger. The Integer that comes back shows that the value is
        // taken from the file.
        send(HeaderPanel::In::readFontSize, TData::of("ignored"));
        ASSERT_EQ(root.count(HeaderPanel::Out::fontSizeRead), 1u);
        EXPECT_EQ(root.last().type, DataType::Integer);
        EXPECT_EQ(root.last().integer, c.expected);
        const TData size = read(HeaderPanel::Get::fontSize);
        EXPECT_EQ(size.type, DataType::Integer);
        EXPECT_EQ(size.integer, c.expected);
        EXPECT_EQ(toText(read(HeaderPanel::Get::settingsPath)), programFolder() + "settings.ini");
    }
}

// Asking for an output does not read the file by itself; only the readFontSize input does.
TEST_F(HeaderTest, DataOutputsAreNullBeforeTheFirstRead) {
    EXPECT_EQ(read(HeaderPanel::Get::fontSize).type, DataType::Null);
    EXPECT_EQ(read(HeaderPanel::Get::settingsPath).type, DataType::Null);
    EXPECT_TRUE(root.seen.empty());
}

TEST_F(HeaderTest, TitleShowsAnyValueAsText) {
    EXPECT_EQ(header->title().windowText(), "Лучшие цитаты портала");
    EXPECT_EQ(header->credit().windowText(), "By Dovrane");
    send(HeaderPanel::In::title, TData::of("Цитаты Бездны"));
    EXPECT_EQ(header->title().windowText(), "Цитаты Бездны");
    send(HeaderPanel::In::title, TData::of(42));
    EXPECT_EQ(header->title().windowText(), "42");
    // The inputs without an effect.
    send(0, TData::of("x"));
    send(2, TData::of("x"));
    EXPECT_EQ(header->title().windowText(), "42");
    EXPECT_TRUE(root.seen.empty());
}

TEST_F(HeaderTest, QuestionButtonShowsTheAboutBox) {
    // The click is only posted, so nothing happens until messages are pumped. The box is recorded
    // in effects, and no modal dialog stops the test.
    test::postClick(header->aboutButton().handle());
    ASSERT_TRUE(test::pumpUntil([&] { return !effects->calls.empty(); }));
    ASSERT_EQ(effects->calls.size(), 1u);
    const test::SideEffectCall& box = effects->calls[0];
    EXPECT_EQ(box.kind, "messageBox");
    EXPECT_EQ(box.caption, "Citrelle");
    EXPECT_EQ(box.flags, mb::Ok);
    // The owner is the main form's window, not the panel's.
    EXPECT_EQ(box.owner, reinterpret_cast<std::uintptr_t>(form->handle()));
    const std::string expected =
        "Citrelle\r\n"
        "Программа для чтения цитат с портала quotes.example\r\n"
        "Является удобной альтернативой сайта, но не\r\n"
        "заменой. Желаем приятного чтения.\r\n"
        "Пожелания и предложения посылайте на \r\n"
        "dovrane@citrelle.invalid (Dovrane)\r\n"
        "Спасибо за помощь:\r\n"
        "Lanterna (Бета тестинг)\r\n"
        "Skvoznyak (Бета тестинг)\r\n"
        "Настройки и избранное: C:\\Programs\\Citrelle\\\r\n"
        "                      Dovrane Studio 2008г.";
    EXPECT_EQ(box.text, expected);
    EXPECT_TRUE(root.seen.empty());
}

TEST_F(HeaderTest, SitsUnderTheToolbarWithTheButtonLeftAndTheCreditRight) {
    // The border and bevel take two pixels on every side, so the 19-pixel panel leaves its
    // children rows 2 to 17. The button is 20 wide, the credit 55, and the title fills 22 to 570
    // between them.
    resizeClient(627, 537);
    HWND panel = header->panel().handle();
    // Alone in the window it docks at the top; in the program the toolbar comes first.
    EXPECT_TRUE(test::sameRect(test::rectInParent(panel), RECT{0, 0, 627, 19}));
    // Inside the one-pixel inner bevel and the one-pixel border.
    EXPECT_TRUE(test::sameRect(test::rectInParent(header->aboutButton().handle()), RECT{2, 2, 22, 17}));
    EXPECT_TRUE(test::sameRect(test::rectInParent(header->credit().handle()), RECT{570, 2, 625, 17}));
    EXPECT_TRUE(test::sameRect(test::rectInParent(header->title().handle()), RECT{22, 2, 570, 17}));
    EXPECT_EQ(header->aboutButton().caption(), "?");

    test::Picture picture(panel);
    // The first point lies on the panel's left edge, outside every child; the second is just
    // inside the title, which starts at 22.
    EXPECT_TRUE(test::sameColor(picture.at(0, 9), RGB(0xFF, 0x80, 0x40)));
    EXPECT_TRUE(test::sameColor(picture.at(23, 3), RGB(0xFF, 0xFB, 0xF0)));
}

// The offline notice takes room left of the credit only while there is one.
TEST_F(HeaderTest, NoticeShowsLeftOfTheCreditAndGoesWithAnEmptyText) {
    resizeClient(627, 537);
    // Made on the first notice; an empty one makes nothing.
    send(HeaderPanel::In::notice, TData::of(""));
    // noticeIfMade only looks and returns null while there is no notice.
    EXPECT_EQ(header->noticeIfMade(), nullptr);
    send(HeaderPanel::In::notice, TData::of("Цитаты из кэша от 15.12.2026 14:05"));
    ASSERT_NE(header->noticeIfMade(), nullptr);
    EXPECT_TRUE(IsWindowVisible(header->notice().handle()));
    // Docked last and lying in front, as when it was made with the others.
    std::vector<HWND> order;
    // GW_CHILD gives the topmost child and GW_HWNDNEXT the one beneath it, so the order runs from
    // front to back.
    for (HWND w = GetWindow(header->panel().handle(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) order.push_back(w);
    EXPECT_EQ(order, (std::vector<HWND>{header->notice().handle(), header->credit().handle(), header->title().handle(),
                                        header->aboutButton().handle()}));
    EXPECT_EQ(header->notice().windowText(), "Цитаты из кэша от 15.12.2026 14:05");
    // The notice is 200 wide and ends where the credit begins, so the title shrinks from 548
    // pixels to 348.
    EXPECT_TRUE(test::sameRect(test::rectInParent(header->notice().handle()), RECT{370, 2, 570, 17}));
    EXPECT_TRUE(test::sameRect(test::rectInParent(header->title().handle()), RECT{22, 2, 370, 17}));

    send(HeaderPanel::In::notice, TData::of(""));
    // An empty text hides the label but keeps its window, and the title gets the 200 pixels back.
    EXPECT_FALSE(IsWindowVisible(header->notice().handle()));
    EXPECT_TRUE(test::sameRect(test::rectInParent(header->title().handle()), RECT{22, 2, 570, 17}));
}

}  // namespace
}  // namespace citrelle
