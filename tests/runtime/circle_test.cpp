// CIRCLE pixel for pixel on small figures: which walk an aspect takes, where an ellipse's walk
// turns from stepping y to stepping x, the extreme points it reaches, and how radii round.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/graphics.h"

namespace zgr::rt {
namespace {

// The drawing also gives the radii: ry is the number of rows less one, rx the length of the first
// row less one. All rows of a figure must therefore be equally long.
struct Figure {
  const char* what;
  int radius;
  float aspect;
  // The quarter right of and below the centre, row dy = ry first: '#' drawn, '.' not.
  std::vector<std::string> quarter;
};

// An aspect above 1 divides the radius to get rx, and a smaller one multiplies it to get ry: 7 /
// 1.3 = 5.38 gives rx 5, and 7 * 0.65 = 4.55 gives ry 5.
const Figure kFigures[] = {
    {"aspect 1: the round walk, no corner", 4, 1.0f, {"##...", "..#..", "...#.", "....#", "....#"}},
    {"radii that round alike still take the ellipse's walk, corner at (3,3)",
     4,
     1.05f,
     {"##...", "..##.", "...#.", "....#", "....#"}},
    {"5 x 7: y steps on to 5, half a step short of 45 degrees, so (3,6) and (2,6)",
     7,
     1.2999997f,
     {"##....", "..##..", "...#..", "....#.", "....#.", ".....#", ".....#", ".....#"}},
    {"11 x 6: the last y step lands at (10,3) beside (9,3)",
     11,
     0.54999995f,
     {"#####.......", ".....###....", "........#...", ".........##.", "..........#.",
      "...........#", "...........#"}},
    {"7 x 5 (4.55 rounds up)",
     7,
     0.65f,
     {"###.....", "...##...", ".....##.", "......#.", ".......#", ".......#"}},
    {"1 x 8: y steps stop below ry and x has no step left, so (0,8) stays blank",
     8,
     8.0f,
     {"..", "#.", "#.", ".#", ".#", ".#", ".#", ".#", ".#"}},
    {"9 x 2: flat", 9, 0.2f, {"######....", "......###.", ".........#"}},
    {"5 x 2: 2.5 rounds to the even 2", 5, 0.5f, {"####..", "....#.", ".....#"}},
    {"3 x 2: 1.5 rounds to the even 2", 3, 0.5f, {"##..", "..##", "...#"}},
    {"10 x 3 (3.0000001)", 10, 0.3f, {"######.....", "......###..", ".........#.", "..........#"}},
};

TEST(CircleTest, SmallFiguresArePixelExact) {
  constexpr int kX = 100, kY = 100;
  for (const Figure& f : kFigures) {
    DisplayMemory screen{};
    // No handler is installed, so a rejected argument throws instead of leaving a blank screen to
    // compare.
    Failures failures;
    Graphics gfx{screen, failures};
    gfx.CIRCLE(kX, kY, f.radius, 3, f.aspect);
    const int ry = static_cast<int>(f.quarter.size()) - 1;
    const int rx = static_cast<int>(f.quarter[0].size()) - 1;
    int drawn = 0;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) drawn += gfx.POINT(x, y) != 0;
    int expected = 0;
    for (int dy = -ry; dy <= ry; ++dy)
      for (int dx = -rx; dx <= rx; ++dx) {
        // The absolute values mirror the one quarter into all four. Row 0 of the drawing is dy =
        // ry and the last row is the centre line, hence ry - abs(dy).
        const bool on = f.quarter[ry - std::abs(dy)][std::abs(dx)] == '#';
        expected += on;
        EXPECT_EQ(gfx.POINT(kX + dx, kY + dy), on ? 3 : 0) << f.what << " at " << dx << "," << dy;
      }
    // The loops above look only inside the box. A stray pixel elsewhere on the screen raises drawn
    // but not expected.
    EXPECT_EQ(drawn, expected) << f.what << ": points outside the figure's box";
  }
}

}  // namespace
}  // namespace zgr::rt
