// PAINT: flood fill with a colour or a tile up to a border colour, a row span at a time.
// A span runs left and right from its seed up to the border; a span that changes no pixel
// (it already shows the paint) does not spread, so existing paint stops the fill.
#include <cstdint>
#include <vector>

#include "graphics.h"

namespace zgr::rt {

void Graphics::PAINT(int x, int y, int colour, int border) {
  flood(x, y, colour, {}, border);
}

void Graphics::PAINT(int x, int y, std::span<const std::uint8_t> tile, int border) {
  if (tile.empty()) return failures_.raise(failure::kBadArgument);
  flood(x, y, 3, tile, border);
}

void Graphics::flood(int x, int y, int colour, std::span<const std::uint8_t> tile, int border) {
  border &= 3;
  colour &= 3;
  pen_x_ = x;
  pen_y_ = y;
  if (!on_screen(x, y) || read_pixel(screen_, x, y) == border) return;
  draw_colour_ = colour;

  const std::uint8_t solid = static_cast<std::uint8_t>(colour * 0x55);
  auto pattern = [&](int py) {
    return tile.empty() ? solid : tile[static_cast<std::size_t>(py) % tile.size()];
  };
  auto paint_at = [&](int px, int py) { return (pattern(py) >> (6 - 2 * (px & 3))) & 3; };
  // A tile row of colour 0 never counts as paint already there, so the fill crosses it.
  auto counts_as_painted = [&](int py) { return tile.empty() || pattern(py) != 0; };
  std::vector<std::uint8_t> visited(kScreenWidth * kScreenHeight, 0);

  // Fills the span through (sx, sy); returns false when it was already painted.
  auto fill_span = [&](int sx, int sy, int& left, int& right) {
    left = right = sx;
    while (left > 0 && read_pixel(screen_, left - 1, sy) != border) --left;
    while (right < kScreenWidth - 1 && read_pixel(screen_, right + 1, sy) != border) ++right;
    bool changed = false, fresh = false;
    for (int px = left; px <= right; ++px) {
      const int c = paint_at(px, sy);
      if (read_pixel(screen_, px, sy) != c) {
        write_pixel(screen_, px, sy, c);
        changed = true;
      }
      std::uint8_t& v = visited[sy * kScreenWidth + px];
      if (!v) fresh = true;
      v = 1;
    }
    return changed || (fresh && !counts_as_painted(sy));
  };

  struct Job {
    int y, dir, left, right;  // row to scan, direction of travel, parent span on row y - dir
  };
  std::vector<Job> stack;
  int left, right;
  fill_span(x, y, left, right);  // the start span spreads even when already painted
  stack.push_back({y - 1, -1, left, right});
  stack.push_back({y + 1, 1, left, right});
  while (!stack.empty()) {
    const Job job = stack.back();
    stack.pop_back();
    if (job.y < 0 || job.y >= kScreenHeight) continue;
    for (int px = job.left; px <= job.right; ++px) {
      if (read_pixel(screen_, px, job.y) == border) continue;
      int l, r;
      const bool spread = fill_span(px, job.y, l, r);
      if (spread) {
        stack.push_back({job.y + job.dir, job.dir, l, r});
        if (l < job.left) stack.push_back({job.y - job.dir, -job.dir, l, job.left - 1});
        if (r > job.right) stack.push_back({job.y - job.dir, -job.dir, job.right + 1, r});
      }
      px = r;
    }
  }
}

}  // namespace zgr::rt
