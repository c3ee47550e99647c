// The button and tab images: each one the program names is in its resources, at the
// size and depth its buttons are drawn for.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/win/handles.h"

namespace citrelle {
namespace {

std::vector<int> imageNumbers() {
    std::vector<int> numbers;
    for (int n = 0; n <= 11; ++n) numbers.push_back(n);   // favourites command strip
    for (int n = 21; n <= 40; ++n) numbers.push_back(n);  // toolbar tabs and font button
    return numbers;
}

class ButtonImage : public ::testing::TestWithParam<int> {};

TEST_P(ButtonImage, Is85By20With24BitColour) {
    const std::wstring name = L"BITMAP" + std::to_wstring(GetParam());
    UniqueBitmap image{static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))};
    ASSERT_TRUE(image) << "missing resource";
    BITMAP info{};
    ASSERT_NE(GetObjectW(image.get(), sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 85);
    EXPECT_EQ(info.bmHeight, 20);
    EXPECT_EQ(info.bmBitsPixel, 24);
}

INSTANTIATE_TEST_SUITE_P(AllImages, ButtonImage, ::testing::ValuesIn(imageNumbers()),
                         [](const auto& info) { return "BITMAP" + std::to_string(info.param); });

}  // namespace
}  // namespace citrelle
