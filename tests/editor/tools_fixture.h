// tools_fixture.h -- the whole editor driven by keys over a known picture, for the tests of the
// block tool, mirroring, the circle tool and the screen banks. Expected screens are built on
// copies of display memory and compared pixel by pixel.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "script_fixture.h"

namespace zgr::testing {

using Screen = rt::DisplayMemory;

// A picture with all four colours and no symmetry in either direction.
inline int test_pattern(int x, int y) {
  return (x * 7 + y * 3 + (x / 3) * (y / 5)) % 4;
}

inline Screen screen_of(const std::function<int(int, int)>& colour) {
  Screen s{};
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) rt::write_pixel(s, x, y, colour(x, y));
  return s;
}

// Each pixel of the box (inclusive corners) replaced by f(old colour, x, y).
template <typename F>
void change_box(Screen& s, int left, int top, int right, int bottom, F f) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) rt::write_pixel(s, x, y, f(rt::read_pixel(s, x, y), x, y));
}

// The cursor mark as drawing mode draws it over a picture.
inline Screen with_mark(Screen s, int x, int y) {
  if (rt::on_screen(x, y)) rt::write_pixel(s, x, y, rt::read_pixel(s, x, y) < 3 ? 3 : 0);
  return s;
}

// "" when equal, else how many pixels differ and where the first one is.
inline std::string screen_difference(const Screen& got, const Screen& want) {
  int count = 0;
  std::ostringstream first;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const int g = rt::read_pixel(got, x, y), w = rt::read_pixel(want, x, y);
      if (g == w) continue;
      if (count++ == 0) first << " first at (" << x << "," << y << "): " << g << " not " << w;
    }
  return count == 0 ? std::string() : std::to_string(count) + " pixels differ;" + first.str();
}

// Pixel (x, y) of an image buffer that GET filled.
inline int buffer_pixel(const rt::ImageBuffer& b, int x, int y) {
  const int row_bytes = (b.width() + 3) / 4;
  return (b.data()[4 + y * row_bytes + x / 4] >> (6 - 2 * (x % 4))) & 3;
}

class ToolTest : public ScriptTest {
 protected:
  // Drawing mode over `picture` (all 200 rows) with the cursor at (x, y), marked.
  void start_at(int x, int y, Screen picture = screen_of(test_pattern)) {
    picture_ = picture;
    step("Esc", [this, x, y](Editor& e) {
      e.rt.screen = picture_;
      e.state.cursor_x = x;
      e.state.cursor_y = y;
      e.show_cursor();
    });
  }
  // The step chooser answered with `value`.
  void set_step(int value) { each("Alt \"" + std::to_string(value) + "\""); }

  void expect_screen(const Screen& want, std::string_view what) {
    EXPECT_EQ(screen_difference(screen(), want), "") << what;
  }
  // The picture with the cursor mark where the cursor is now.
  Screen picture_marked(const Editor& e) const {
    return with_mark(picture_, e.state.cursor_x, e.state.cursor_y);
  }

  Screen picture_{};
};

}  // namespace zgr::testing
