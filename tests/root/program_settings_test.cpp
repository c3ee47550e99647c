// The addresses and limits read from settings.ini.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "shell/program_settings.h"
#include "tests/support/temp_folder.h"

namespace citrelle {
namespace {

// Checks which idle_timeout_ms values in settings.ini are taken and which fall back to the
// default. Each case is written to a file in a temporary folder and loaded, and both idle waits
// must then agree. A negative idleMs in a case stands for the default.
struct IdleCase {
    const char* name;
    const char* lines;  // what settings.ini holds
    int idleMs;         // the wait every transfer gets
};

class TestIdleTimeout : public ::testing::TestWithParam<IdleCase> {};

TEST_P(TestIdleTimeout, ShortensTheWaitOnlyWithinItsRange) {
    test::TempFolder folder;
    const auto file = folder.pathOf("settings.ini");
    // The unnamed stream closes at the end of the statement, so the file is complete before it is
    // loaded. Binary mode keeps each \r\n as written.
    std::ofstream(file, std::ios::binary) << GetParam().lines;
    const ProgramSettings s = loadProgramSettings(folder.name1251("settings.ini"));
    const int defaultMs = ProgramSettings{}.idleTimeoutMs;
    const int want = GetParam().idleMs < 0 ? defaultMs : GetParam().idleMs;
    EXPECT_EQ(s.idleTimeoutMs, want);
    EXPECT_EQ(s.pageIdleTimeoutMs, want);
}

// At the lower edge 100 is taken and 99 is not; the key counts only under [test].
INSTANTIATE_TEST_SUITE_P(
    Settings, TestIdleTimeout,
    ::testing::Values(IdleCase{"absent", "[program]\r\nsite_url=http://a\r\n", -1},
                      IdleCase{"shorter", "[test]\r\nidle_timeout_ms=2500\r\n", 2500},
                      IdleCase{"lowest", "[test]\r\nidle_timeout_ms=100\r\n", 100},
                      IdleCase{"too short", "[test]\r\nidle_timeout_ms=99\r\n", -1},
                      IdleCase{"longer than the default", "[test]\r\nidle_timeout_ms=20001\r\n", -1},
                      IdleCase{"zero", "[test]\r\nidle_timeout_ms=0\r\n", -1},
                      IdleCase{"negative", "[test]\r\nidle_timeout_ms=-5\r\n", -1},
                      IdleCase{"not a number", "[test]\r\nidle_timeout_ms=3s\r\n", -1},
                      IdleCase{"huge", "[test]\r\nidle_timeout_ms=99999999999999999999\r\n", -1},
                      IdleCase{"in the program section", "[program]\r\nidle_timeout_ms=2500\r\n", -1}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores: "too short" becomes
        // "too_short".
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

}  // namespace
}  // namespace citrelle
