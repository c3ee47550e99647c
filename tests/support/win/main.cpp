// The main of the test programs that open windows: every test runs on the
// program's own desktop, with its own registry branch for the current user,
// and with a per-user cache of its own.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/win/isolation.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Before any window: a thread that owns one cannot change its desktop.
    const citrelle::test::OwnDesktop desktop;
    const citrelle::test::OwnUserRegistry registry;
    if (!desktop.ok() || !registry.ok()) {
        // Running beside the other suites without them would bring back lookups that find a stranger's window.
        std::fprintf(stderr, "test isolation failed: desktop %s, registry %s\n", desktop.ok() ? "ok" : "refused",
                     registry.ok() ? "ok" : "refused");
        return 1;
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new citrelle::test::OwnCachePerTest);
    return RUN_ALL_TESTS();
}
