/*
 * Builds two fixed screens, each on its first request, and hands out references to the same stored
 * copy afterwards. The maze starts as a full grid of walls, and a depth-first walk with an
 * explicit stack opens one wall for each cell it newly enters. The random screen is filled byte by
 * byte, then gets its one fixed pixel.
 */
#include "worst_cases.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace zgr::bench {
namespace {

constexpr int kCell = 4;  // a wall pixel and 3 of room
constexpr int kCellsAcross = rt::kScreenWidth / kCell, kCellsDown = rt::kScreenHeight / kCell;

rt::DisplayMemory make_maze() {
  rt::DisplayMemory screen{};
  for (int y = 0; y < rt::kScreenHeight; ++y)
    for (int x = 0; x < rt::kScreenWidth; ++x)
      if (x % kCell == 0 || y % kCell == 0) rt::write_pixel(screen, x, y, 3);
  // Depth first from cell (0,0), knocking down the wall to each new neighbour.
  std::mt19937 random(1);
  // One flag per cell, row by row: cell (x,y) is at y * kCellsAcross + x.
  std::vector<bool> seen(kCellsAcross * kCellsDown);
  std::vector<std::pair<int, int>> path = {{0, 0}};
  seen[0] = true;
  const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  while (!path.empty()) {
    const auto [cx, cy] = path.back();
    int open[4], n = 0;
    for (int d = 0; d < 4; ++d) {
      const int nx = cx + steps[d][0], ny = cy + steps[d][1];
      if (nx >= 0 && nx < kCellsAcross && ny >= 0 && ny < kCellsDown &&
          !seen[ny * kCellsAcross + nx])
        open[n++] = d;
    }
    // A dead end: step back to the previous cell, which may still have unseen neighbours. The walk
    // ends when even the first cell is popped.
    if (n == 0) {
      path.pop_back();
      continue;
    }
    const int d = open[random() % static_cast<unsigned>(n)];
    const int nx = cx + steps[d][0], ny = cy + steps[d][1];
    // The wall between two cells is the line of pixels at the larger cell's edge.
    const int wx = kCell * std::max(cx, nx), wy = kCell * std::max(cy, ny);
    // k starts at 1 so that the corner pixel stays a wall. Going from cell (0,0) to (1,0), wx is 4
    // and pixels (4,1), (4,2) and (4,3) are cleared.
    for (int k = 1; k < kCell; ++k) {
      if (steps[d][0] != 0)
        rt::write_pixel(screen, wx, kCell * cy + k, 0);
      else
        rt::write_pixel(screen, kCell * cx + k, wy, 0);
    }
    // Marked on entry, so no cell is entered twice and the openings never form a loop.
    seen[ny * kCellsAcross + nx] = true;
    path.push_back({nx, ny});
  }
  return screen;
}

rt::DisplayMemory make_random() {
  rt::DisplayMemory screen{};
  std::mt19937 random(7);
  for (std::uint8_t& b : screen) b = static_cast<std::uint8_t>(random());
  // Must follow the fill, which would overwrite it.
  rt::write_pixel(screen, 160, 100, 0);
  return screen;
}

}  // namespace

const rt::DisplayMemory& maze_screen() {
  static const rt::DisplayMemory screen = make_maze();
  return screen;
}

const rt::DisplayMemory& random_screen() {
  static const rt::DisplayMemory screen = make_random();
  return screen;
}

}  // namespace zgr::bench
