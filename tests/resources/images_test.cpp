// The button and tab images: each one the program names is in its resources, at the
// size its buttons are drawn for. They are kept as 8-bit bitmaps, each with a palette
// of exactly the colours it shows (tools/make-images.sh makes them from the drawn
// images, pixel for pixel): no colour is lost, and the program stays small.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/win/gdi.h"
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

TEST_P(ButtonImage, Is85By20InAPaletteOfItsOwnColours) {
    const std::wstring name = L"BITMAP" + std::to_wstring(GetParam());
    UniqueBitmap image{static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))};
    ASSERT_TRUE(image) << "missing resource";
    BITMAP info{};
    ASSERT_NE(GetObjectW(image.get(), sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 85);
    EXPECT_EQ(info.bmHeight, 20);
    EXPECT_EQ(info.bmBitsPixel, 8);
    // A palette of its own colours: a gradient button shows more than a handful.
    RGBQUAD palette[256];
    UniqueDC dc{CreateCompatibleDC(nullptr)};
    Selection selected(dc.get(), image.get());
    EXPECT_GT(GetDIBColorTable(dc.get(), 0, 256, palette), 8u);
}

INSTANTIATE_TEST_SUITE_P(AllImages, ButtonImage, ::testing::ValuesIn(imageNumbers()),
                         [](const auto& info) { return "BITMAP" + std::to_string(info.param); });

}  // namespace
}  // namespace citrelle
