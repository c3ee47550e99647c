// The quotes file the page loader tests serve: the abyss gives them newest
// first (7 "A", 8 "B", 9 "C" and "D" on two lines), the main page in file
// order (9, 8, 7), the random script one of them.
#pragma once

namespace citrelle::test {

inline constexpr const char* kThreeQuotes =
    "== 9\n"
    "C\n"
    "D\n"
    "== 8\n"
    "B\n"
    "== 7\n"
    "A\n";

}  // namespace citrelle::test
