// Display memory to 32-bit pixels: the CGA interleave, the bit order inside a byte, the
// palette, and a row pitch wider than the picture.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "runtime/frame.h"

namespace zgr::rt {
namespace {

constexpr int kPixels = kScreenWidth * kScreenHeight;

TEST(Frame, DefaultPaletteIsHighIntensityPaletteOne) {
  EXPECT_EQ(kDefaultPalette[0], 0xFF000000u);
  EXPECT_EQ(kDefaultPalette[1], 0xFF55FFFFu);
  EXPECT_EQ(kDefaultPalette[2], 0xFFFF55FFu);
  EXPECT_EQ(kDefaultPalette[3], 0xFFFFFFFFu);
}

TEST(Frame, EveryPixelShowsItsColour) {
  DisplayMemory screen{};
  std::mt19937 random(1);
  std::vector<int> colour(kPixels);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      colour[y * kScreenWidth + x] = static_cast<int>(random() % 4);
      write_pixel(screen, x, y, colour[y * kScreenWidth + x]);
    }
  std::vector<std::uint32_t> pixels(kPixels);
  FrameConverter().convert(screen, pixels.data(), kScreenWidth);
  for (int i = 0; i < kPixels; ++i)
    ASSERT_EQ(pixels[i], kDefaultPalette[colour[i]]) << "x " << i % 320 << " y " << i / 320;
}

TEST(Frame, LayoutOfTheBytes) {
  DisplayMemory screen{};
  screen[0] = 0x1B;     // row 0, pixels 0..3: colours 0 1 2 3, leftmost in the top bits
  screen[8192] = 0xC0;  // row 1, pixel 0
  screen[80] = 0x03;    // row 2, pixel 3
  screen[8191] = 0xFF;  // the gaps after each bank are never shown
  screen[16383] = 0xFF;
  const Palette palette = {10, 11, 12, 13};
  std::vector<std::uint32_t> pixels(kPixels);
  FrameConverter(palette).convert(screen, pixels.data(), kScreenWidth);
  std::vector<std::uint32_t> want(kPixels, 10);
  want[1] = 11;
  want[2] = 12;
  want[3] = 13;
  want[320] = 13;
  want[640 + 3] = 13;
  EXPECT_EQ(pixels, want);
}

TEST(Frame, RowsStartAtThePitch) {
  DisplayMemory screen{};
  screen.fill(0xFF);
  constexpr int kPitch = 336;
  std::vector<std::uint32_t> pixels(kPitch * kScreenHeight, 7);
  FrameConverter().convert(screen, pixels.data(), kPitch);
  for (int y = 0; y < kScreenHeight; ++y) {
    EXPECT_EQ(pixels[y * kPitch], kDefaultPalette[3]) << y;
    EXPECT_EQ(pixels[y * kPitch + 319], kDefaultPalette[3]) << y;
    EXPECT_EQ(pixels[y * kPitch + 320], 7u) << "padding of row " << y;
    EXPECT_EQ(pixels[y * kPitch + kPitch - 1], 7u) << "padding of row " << y;
  }
}

}  // namespace
}  // namespace zgr::rt
