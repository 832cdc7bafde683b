// PAINT, GET, PUT, LINE and DRAW's strokes against their plain references
// (reference_services.h) over cases chosen to reach every edge the fast ways have: each byte
// offset and width, the whole screen, tiles with rows of colour 0, screens of random pixels
// and of narrow passages, lines of every slope in both directions, on and off the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "reference_services.h"
#include "runtime/graphics.h"

namespace zgr::rt {
namespace {

DisplayMemory random_screen(unsigned seed) {
  DisplayMemory screen{};
  std::mt19937 random(seed);
  for (std::uint8_t& b : screen) b = static_cast<std::uint8_t>(random());
  return screen;
}

// Colour 3 at about one pixel in `one_in`, the other pixels random among 0..2: the fill goes
// almost everywhere, round many small islands.
DisplayMemory sparse_screen(unsigned seed, unsigned one_in) {
  DisplayMemory screen{};
  std::mt19937 random(seed);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      write_pixel(screen, x, y, random() % one_in == 0 ? 3 : static_cast<int>(random() % 3));
  return screen;
}

// Walls of colour 3 every 4 pixels across and down, each broken at one random place per cell
// side: many short spans, the fill turning back often.
DisplayMemory walls_screen(unsigned seed) {
  DisplayMemory screen{};
  std::mt19937 random(seed);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if ((x % 4 == 0 || y % 4 == 0) && random() % 3 != 0) write_pixel(screen, x, y, 3);
  return screen;
}

struct Screen {
  std::string name;
  DisplayMemory memory;
};

std::vector<Screen> screens() {
  return {{"empty", DisplayMemory{}},
          {"random 1", random_screen(1)},
          {"random 2", random_screen(2)},
          {"sparse 1 in 8", sparse_screen(3, 8)},
          {"sparse 1 in 3", sparse_screen(4, 3)},
          {"walls", walls_screen(5)}};
}

class ServicesVsReference : public ::testing::Test {
 protected:
  void SetUp() override {
    failures_.install([this](int n) { raised_.push_back(n); });
  }
  DisplayMemory screen_{};
  Failures failures_;
  std::vector<int> raised_;
  Graphics gfx_{screen_, failures_};
};

TEST_F(ServicesVsReference, PaintWithColoursAndTiles) {
  struct Fill {
    const char* name;
    int colour;
    std::vector<std::uint8_t> tile;
  };
  const std::vector<Fill> fills = {
      {"colour 1", 1, {}},
      {"colour 0", 0, {}},
      {"colour 2", 2, {}},
      {"tile 9A A9", 0, {0x9A, 0xA9}},
      {"tile AB BC", 0, {0xAB, 0xBC}},
      {"tile 00", 0, {0x00}},
      {"tile AA 00", 0, {0xAA, 0x00}},
      {"tile 00 1B 00 E4 00", 0, {0x00, 0x1B, 0x00, 0xE4, 0x00}},
      {"tile 55 FF 00", 0, {0x55, 0xFF, 0x00}},
  };
  const int starts[][2] = {{160, 100}, {0, 0}, {319, 199}, {1, 198}, {317, 3}};
  for (const Screen& s : screens())
    for (const Fill& f : fills)
      for (int border = 1; border <= 3; ++border)
        for (const auto& at : starts) {
          DisplayMemory expected = s.memory;
          reference::paint(expected, at[0], at[1], f.colour, f.tile, border);
          screen_ = s.memory;
          if (f.tile.empty())
            gfx_.PAINT(at[0], at[1], f.colour, border);
          else
            gfx_.PAINT(at[0], at[1], f.tile, border);
          ASSERT_TRUE(screen_ == expected) << s.name << ", " << f.name << ", border " << border
                                           << ", from (" << at[0] << "," << at[1] << ")";
        }
  EXPECT_TRUE(raised_.empty());
}

TEST_F(ServicesVsReference, GetAndPutAtEveryOffsetAndWidth) {
  const int widths[] = {1,  2,  3,   4,   5,   6,   7,   8,   9,   12,  15,  16, 17, 31,
                        32, 33, 47,  63,  64,  65,  66,  67,  68,  69,  70,  71, 72, 79,
                        80, 81, 127, 128, 129, 200, 253, 316, 317, 318, 319, 320};
  const PutAction actions[] = {PutAction::Pset, PutAction::Preset, PutAction::Xor, PutAction::Or,
                               PutAction::And};
  const DisplayMemory start = random_screen(9);
  std::vector<std::uint8_t> expected_buffer;
  for (int width : widths)
    for (int from = 0; from < 4 && from + width <= kScreenWidth; ++from) {
      const int height = width > 100 ? 3 : 5;
      // Exactly the bytes needed: a read past the end of the rows is a fault the sanitizers see.
      ImageBuffer buffer(ImageBuffer::bytes_for(width, height));
      screen_ = start;
      gfx_.GET(from + width - 1, 190 + height - 1 - 3, from, 190 - 3, buffer);
      reference::get(start, from, 187, from + width - 1, 187 + height - 1, expected_buffer);
      ASSERT_TRUE(std::equal(expected_buffer.begin(), expected_buffer.end(), buffer.data()))
          << "GET width " << width << " from x " << from;
      for (int to = kScreenWidth - width; to >= 0 && to > kScreenWidth - width - 4; --to)
        for (PutAction action : actions) {
          DisplayMemory expected = start;
          reference::put(expected, to, kScreenHeight - height, expected_buffer, action);
          screen_ = start;
          gfx_.PUT(to, kScreenHeight - height, buffer, action);
          ASSERT_TRUE(screen_ == expected)
              << "PUT width " << width << " at x " << to << ", action " << static_cast<int>(action);
          // And at the top left, where a row's start is its byte's start or not.
          expected = start;
          reference::put(expected, to % 4, 0, expected_buffer, action);
          screen_ = start;
          gfx_.PUT(to % 4, 0, buffer, action);
          ASSERT_TRUE(screen_ == expected) << "PUT width " << width << " at x " << to % 4
                                           << ", action " << static_cast<int>(action);
        }
    }
  EXPECT_TRUE(raised_.empty());
}

TEST_F(ServicesVsReference, LinesOfEverySlopeOnAndOffTheScreen) {
  std::mt19937 random(11);
  auto coordinate = [&](int extent) {  // mostly on the screen, a few far off it
    const int r = static_cast<int>(random() % 16);
    if (r == 0) return -static_cast<int>(random() % 1000);
    if (r == 1) return extent + static_cast<int>(random() % 1000);
    return static_cast<int>(random() % static_cast<unsigned>(extent));
  };
  const DisplayMemory start = random_screen(12);
  for (int i = 0; i < 4000; ++i) {
    int x1 = coordinate(kScreenWidth), y1 = coordinate(kScreenHeight);
    int x2, y2;
    switch (i % 4) {  // the slopes the fast ways take apart, and any other
      case 0:
        x2 = x1 + static_cast<int>(random() % 41) - 20, y2 = y1;
        break;
      case 1:
        x2 = x1, y2 = y1 + static_cast<int>(random() % 41) - 20;
        break;
      case 2: {
        const int n = static_cast<int>(random() % 41) - 20;
        x2 = x1 + (random() % 2 ? n : -n), y2 = y1 + n;
        break;
      }
      default:
        x2 = coordinate(kScreenWidth), y2 = coordinate(kScreenHeight);
    }
    const int colour = static_cast<int>(random() % 4);
    DisplayMemory expected = start;
    reference::line(expected, x1, y1, x2, y2, colour);
    screen_ = start;
    gfx_.LINE(x1, y1, x2, y2, colour);
    ASSERT_TRUE(screen_ == expected)
        << "LINE (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ") colour " << colour;
  }
}

TEST_F(ServicesVsReference, DrawStrokesAsLines) {
  std::mt19937 random(13);
  const char moves[] = "UDLREFGHudlrefgh";
  const DisplayMemory start = random_screen(14);
  for (int i = 0; i < 2000; ++i) {
    std::string macro;
    for (int k = 0; k < 12; ++k) {
      const unsigned r = random() % 10;
      if (r == 0) macro += "B";
      if (r == 1) macro += "n";
      if (r == 2) macro += "C" + std::to_string(random() % 4);
      macro += moves[random() % 16];
      const unsigned length = random() % 12;  // 10 and 11: no number, the length 1
      if (length < 10) macro += std::to_string(i % 50 == 0 ? 40 * length : length);
    }
    // Near the edges as often as not, so that strokes leave the screen.
    const int x = static_cast<int>(random() % 2 ? random() % kScreenWidth : random() % 8);
    const int y = static_cast<int>(random() % 2 ? random() % kScreenHeight : 192 + random() % 8);
    DisplayMemory expected = start;
    reference::draw_moves(expected, x, y, macro);
    screen_ = start;
    gfx_.PSET(x, y, 3);
    write_pixel(screen_, x, y, read_pixel(start, x, y));  // only the pen, not the pixel
    gfx_.DRAW(macro);
    ASSERT_TRUE(screen_ == expected) << "DRAW \"" << macro << "\" from (" << x << "," << y << ")";
  }
  EXPECT_TRUE(raised_.empty());
}

}  // namespace
}  // namespace zgr::rt
