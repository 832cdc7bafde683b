// Checks of the generated panel picture zgr.scr: the file format, the geometry the editor draws
// on (frames, track, slider, name box), and the item-4 icon that the paint page copies and
// fills, run through the paint page's own build steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <queue>
#include <set>
#include <string>

#include "data_files.h"
#include "runtime/graphics.h"

namespace zgr::tools {
namespace {

using rt::LineStyle;
using rt::PutAction;

const std::string& panel_bytes() {
  static const std::string bytes = test::read_file(test::panel_file_path());
  return bytes;
}

rt::DisplayMemory panel_screen() {
  rt::DisplayMemory screen{};
  const std::string& bytes = panel_bytes();
  if (bytes.size() >= 7 + rt::kDisplayBytes)
    for (int i = 0; i < rt::kDisplayBytes; ++i) screen[i] = static_cast<std::uint8_t>(bytes[7 + i]);
  return screen;
}

int pixel(const rt::DisplayMemory& s, int x, int y) {
  return rt::read_pixel(s, x, y);
}

struct Rect {
  int left, top, right, bottom;
  bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

Rect frame(int m) {
  return {24 * (m - 1) + 5, 5, 24 * (m - 1) + 25, 21};
}

TEST(PanelFile, IsAWholeScreenMemoryImage) {
  const std::string& b = panel_bytes();
  ASSERT_EQ(b.size(), 16392u);
  const unsigned char header[7] = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(static_cast<unsigned char>(b[i]), header[i]) << i;
  EXPECT_EQ(static_cast<unsigned char>(b.back()), 0x1A);
}

TEST(PanelFile, ItemFramesAreWhiteOutlines) {
  const rt::DisplayMemory s = panel_screen();
  for (int m = 1; m <= 7; ++m) {
    const Rect f = frame(m);
    for (int x = f.left; x <= f.right; ++x) {
      EXPECT_EQ(pixel(s, x, f.top), 3) << "item " << m << " x " << x;
      EXPECT_EQ(pixel(s, x, f.bottom), 3) << "item " << m << " x " << x;
    }
    for (int y = f.top; y <= f.bottom; ++y) {
      EXPECT_EQ(pixel(s, f.left, y), 3) << "item " << m << " y " << y;
      EXPECT_EQ(pixel(s, f.right, y), 3) << "item " << m << " y " << y;
    }
  }
}

TEST(PanelFile, ItemFramesHoldIcons) {
  const rt::DisplayMemory s = panel_screen();
  for (int m = 1; m <= 7; ++m) {
    const Rect f = frame(m);
    int drawn = 0;
    for (int y = f.top + 1; y < f.bottom; ++y)
      for (int x = f.left + 1; x < f.right; ++x) drawn += pixel(s, x, y) != 0;
    EXPECT_GE(drawn, 20) << "item " << m << " looks empty";
  }
}

// Magenta from column 5 to 173 on rows 5..26 wherever no item and no slider stands.
TEST(PanelFile, TrayAndTrackAreMagenta) {
  const rt::DisplayMemory s = panel_screen();
  const Rect slider{13, 23, 19, 26};
  for (int y = 5; y <= 26; ++y) {
    for (int x = 5; x <= 173; ++x) {
      bool in_item = slider.contains(x, y);
      for (int m = 1; m <= 7; ++m) in_item = in_item || frame(m).contains(x, y);
      if (!in_item) {
        EXPECT_EQ(pixel(s, x, y), 2) << "(" << x << "," << y << ")";
      }
    }
  }
}

TEST(PanelFile, SliderStandsUnderItemOne) {
  const rt::DisplayMemory s = panel_screen();
  int slider_pixels = 0;
  for (int y = 23; y <= 26; ++y)
    for (int x = 13; x <= 19; ++x) slider_pixels += pixel(s, x, y) != 2;
  EXPECT_GE(slider_pixels, 4) << "no slider to cut out of (13,23)-(19,26)";
}

TEST(PanelFile, NameBoxIsOutlinedAndBlack) {
  const rt::DisplayMemory s = panel_screen();
  for (int x = 257; x <= 313; ++x) {
    EXPECT_EQ(pixel(s, x, 5), 3) << x;
    EXPECT_EQ(pixel(s, x, 21), 3) << x;
  }
  for (int y = 5; y <= 21; ++y) {
    EXPECT_EQ(pixel(s, 257, y), 3) << y;
    EXPECT_EQ(pixel(s, 313, y), 3) << y;
  }
  for (int y = 6; y <= 20; ++y)
    for (int x = 258; x <= 312; ++x) EXPECT_EQ(pixel(s, x, y), 0) << "(" << x << "," << y << ")";
}

// Save and Load cover columns 173..312 of rows 5..22 while the file name is typed: whatever
// stands beside the name box must keep to those rows, or pieces of it show round the field.
TEST(PanelFile, ArtBesideTheNameBoxHidesUnderTheFileDialogue) {
  const rt::DisplayMemory s = panel_screen();
  for (int y = 0; y <= 28; ++y) {
    if (y >= 5 && y <= 22) continue;
    for (int x = 175; x <= 312; ++x) EXPECT_EQ(pixel(s, x, y), 0) << "(" << x << "," << y << ")";
  }
}

// The credit line goes over row 187 in white after start-up has taken rows 170..199.
TEST(PanelFile, CreditLineStandsOnBlack) {
  const rt::DisplayMemory s = panel_screen();
  for (int y = 179; y <= 190; ++y)
    for (int x = 40; x <= 279; ++x) EXPECT_EQ(pixel(s, x, y), 0) << "(" << x << "," << y << ")";
}

// The points a fill from (x,y) reaches when it stops at colour 3.
std::set<std::pair<int, int>> region_up_to_white(const rt::DisplayMemory& s, int x, int y) {
  std::set<std::pair<int, int>> seen;
  std::queue<std::pair<int, int>> todo;
  todo.push({x, y});
  while (!todo.empty()) {
    const auto [px, py] = todo.front();
    todo.pop();
    if (!rt::on_screen(px, py) || pixel(s, px, py) == 3 || !seen.insert({px, py}).second) continue;
    todo.push({px + 1, py});
    todo.push({px - 1, py});
    todo.push({px, py + 1});
    todo.push({px, py - 1});
  }
  return seen;
}

TEST(PanelFile, PaintIconWindowIsClosedAndHoldsTheSwatch) {
  const rt::DisplayMemory s = panel_screen();
  const auto region = region_up_to_white(s, 82, 16);
  const Rect inside{78, 6, 96, 20};
  for (const auto& [x, y] : region)
    ASSERT_TRUE(inside.contains(x, y)) << "the window leaks at (" << x << "," << y << ")";
  for (int y = 14; y <= 18; ++y)
    for (int x = 81; x <= 93; ++x) EXPECT_TRUE(region.count({x, y})) << "(" << x << "," << y << ")";
}

// The paint page, built from the panel as the editor builds it: the icon slides to item 1, is
// dealt out to items 2..6 with XOR and PSET, and every copy's window is filled.
class PaintPage : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = panel_screen();
    failures_.install([](int number) { ADD_FAILURE() << "failure " << number; });
    rt::Graphics& g = gfx_;
    // Start-up: cut out the slider; the menu glides it to item 4.
    g.GET(13, 23, 19, 26, slider_);
    g.LINE(13, 23, 19, 26, 2, LineStyle::FilledBox);
    g.PUT(24 * 4 - 11, 23, slider_, PutAction::Pset);
    original_ = screen_;
    // Building the page.
    g.LINE(5, 5, 76, 22, 2, LineStyle::FilledBox);
    g.LINE(99, 5, 173, 22, 2, LineStyle::FilledBox);
    g.GET(77, 5, 98, 26, strip_a_);
    for (int x = 77; x >= 6; --x) {
      g.LINE(x + 21, 5, x + 21, 26, 2);
      g.PUT(x - 1, 5, strip_a_, PutAction::Pset);
    }
    g.GET(5, 5, 26, 22, strip_b_);
    g.PUT(6, 5, strip_b_, PutAction::Xor);
    for (int k = 1; k <= 124; ++k) {
      g.PUT(5 + k, 5, strip_b_, PutAction::Xor);
      if (k % 24 == 0) g.PUT(5 + k, 5, strip_b_, PutAction::Pset);
      g.PUT(6 + k, 5, strip_b_, PutAction::Xor);
    }
    g.PUT(130, 5, strip_b_, PutAction::Xor);
    g.LINE(150, 6, 170, 22, 0, LineStyle::FilledBox);
    g.LINE(149, 5, 169, 21, 3, LineStyle::Box);
    for (int m = 1; m <= 4; ++m)
      g.LINE(24 * (m - 1) + 9, 14, 24 * (m - 1) + 21, 18, m - 1, LineStyle::FilledBox);
    const std::uint8_t red_blue[] = {0x9A, 0xA9}, red_white[] = {0xAB, 0xBC};
    g.PAINT(106, 16, red_blue, 3);
    g.PAINT(130, 16, red_white, 3);
  }

  rt::DisplayMemory screen_{}, original_{};
  rt::Failures failures_;
  rt::Graphics gfx_{screen_, failures_};
  rt::ImageBuffer slider_{rt::ImageBuffer::bytes_for(7, 4)};
  rt::ImageBuffer strip_a_{804}, strip_b_{804};
};

TEST_F(PaintPage, EveryCopyMatchesTheIconOutsideItsSwatch) {
  // Item 4's icon strip, 22 x 18 from (77,5); a copy stands at (24(m-1)+5, 5). Only the
  // swatch, columns 4..16 and rows 14..18 of the strip, may differ.
  for (int m = 1; m <= 6; ++m) {
    const int left = 24 * (m - 1) + 5;
    for (int y = 5; y <= 22; ++y)
      for (int x = 0; x < 22; ++x) {
        if (x >= 4 && x <= 16 && y >= 14 && y <= 18) continue;
        EXPECT_EQ(pixel(screen_, left + x, y), pixel(original_, 77 + x, y))
            << "item " << m << " at (" << left + x << "," << y << ")";
      }
  }
}

TEST_F(PaintPage, SwatchesFillTheirWindows) {
  for (int m = 1; m <= 6; ++m) {
    std::set<int> colours;
    for (int y = 14; y <= 18; ++y)
      for (int x = 24 * (m - 1) + 9; x <= 24 * (m - 1) + 21; ++x)
        colours.insert(pixel(screen_, x, y));
    if (m <= 4) {
      EXPECT_EQ(colours, std::set<int>{m - 1}) << "item " << m;
    } else if (m == 5) {
      EXPECT_EQ(colours, (std::set<int>{1, 2})) << "item 5, the red-blue tile";
    } else {
      EXPECT_EQ(colours, (std::set<int>{0, 2, 3})) << "item 6, the red-white tile";
    }
  }
}

TEST_F(PaintPage, SliderArrivesUnderItemOne) {
  for (int y = 23; y <= 26; ++y)
    for (int x = 13; x <= 19; ++x)
      EXPECT_EQ(pixel(screen_, x, y), pixel(panel_screen(), x, y)) << "(" << x << "," << y << ")";
}

}  // namespace
}  // namespace zgr::tools
