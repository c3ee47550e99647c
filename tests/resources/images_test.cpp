// The button and tab images: each one the program names is in its resources, at the
// size its buttons are drawn for. They are kept as 8-bit bitmaps, each with a palette
// of exactly the colours it shows, run-length encoded (tools/make-images.sh makes
// them from the drawn images, pixel for pixel): no colour is lost, and the program
// stays small.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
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

// The pixels of an RLE8 bitmap's runs as palette indexes, bottom row first, as the
// format defines them; empty when the runs are malformed.
std::vector<std::uint8_t> decodeRle8(const std::uint8_t* runs, std::size_t size, int width, int height) {
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> row;
    for (std::size_t i = 0; i + 1 < size;) {
        const std::uint8_t count = runs[i], value = runs[i + 1];
        i += 2;
        if (count > 0) {
            row.insert(row.end(), count, value);
        } else if (value == 0 || value == 1) {  // end of a line, of the bitmap
            if (static_cast<int>(row.size()) != width) return {};
            pixels.insert(pixels.end(), row.begin(), row.end());
            row.clear();
            if (value == 1) break;
        } else if (value == 2 || i + value > size) {
            return {};  // the images use no jumps
        } else {
            row.insert(row.end(), runs + i, runs + i + value);
            i += value + value % 2;
        }
    }
    if (static_cast<int>(pixels.size()) != width * height) return {};
    return pixels;
}

class ButtonImage : public ::testing::TestWithParam<int> {};

TEST_P(ButtonImage, Is85By20RunLengthEncodedInAPaletteOfItsOwnColours) {
    const std::wstring name = L"BITMAP" + std::to_wstring(GetParam());
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(2));  // RT_BITMAP
    ASSERT_NE(found, nullptr) << "missing resource";
    const auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module, found)));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->biWidth, 85);
    EXPECT_EQ(header->biHeight, 20);
    EXPECT_EQ(header->biBitCount, 8);
    EXPECT_EQ(header->biCompression, static_cast<DWORD>(BI_RLE8));
    // A palette of its own colours: a gradient button shows more than a handful.
    EXPECT_GT(header->biClrUsed, 8u);
    const auto* palette = reinterpret_cast<const RGBQUAD*>(header + 1);
    const auto* runs = reinterpret_cast<const std::uint8_t*>(palette + header->biClrUsed);
    const std::size_t runsSize = SizeofResource(module, found) - (runs - reinterpret_cast<const std::uint8_t*>(header));
    const std::vector<std::uint8_t> indexes = decodeRle8(runs, runsSize, 85, 20);
    ASSERT_EQ(indexes.size(), 85u * 20u) << "malformed runs";

    // The system's load, as the buttons load it, shows every pixel the runs hold.
    UniqueBitmap image{LoadBitmapW(module, name.c_str())};
    ASSERT_TRUE(image);
    BITMAPINFO want{};
    want.bmiHeader.biSize = sizeof want.bmiHeader;
    want.bmiHeader.biWidth = 85;
    want.bmiHeader.biHeight = 20;  // bottom row first, as the runs
    want.bmiHeader.biPlanes = 1;
    want.bmiHeader.biBitCount = 32;
    want.bmiHeader.biCompression = BI_RGB;
    std::vector<RGBQUAD> shown(85 * 20);
    UniqueDC dc{CreateCompatibleDC(nullptr)};
    ASSERT_EQ(GetDIBits(dc.get(), image.get(), 0, 20, shown.data(), &want, DIB_RGB_COLORS), 20);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const RGBQUAD& p = palette[indexes[i]];
        ASSERT_TRUE(shown[i].rgbRed == p.rgbRed && shown[i].rgbGreen == p.rgbGreen && shown[i].rgbBlue == p.rgbBlue)
            << "pixel " << i % 85 << "," << i / 85 << " (from the bottom)";
    }
}

INSTANTIATE_TEST_SUITE_P(AllImages, ButtonImage, ::testing::ValuesIn(imageNumbers()),
                         [](const auto& info) { return "BITMAP" + std::to_string(info.param); });

}  // namespace
}  // namespace citrelle
