// PAINT: flood fill with a colour or a tile up to a border colour, a row span at a time.
// The rule: a span runs left and right from its seed up to the border. In the rows above and
// below a span, a new span starts only at a pixel that is not the border and that painting
// would change (not already the fill colour, or the tile's pixel there); on a tile row of 0x00
// every pixel that is not the border may start one, and a span there spreads only the first
// time the fill passes over it. The start span always spreads, even when it changed nothing.
#include <bit>
#include <cstdint>
#include <cstring>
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

namespace {

// Two bits set for each pixel of byte b that has the colour whose 4-pixel fill is `solid`.
std::uint8_t same_colour_mask(std::uint8_t b, std::uint8_t solid) {
  const unsigned x = b ^ solid;
  const unsigned low = ~(x | (x >> 1)) & 0x55u;
  return static_cast<std::uint8_t>(low | (low << 1));
}

// Index 0..3 of the leftmost and rightmost pixel marked in a non-zero mask.
int first_pixel(std::uint8_t m) {
  return std::countl_zero(m) / 2;
}
int last_pixel(std::uint8_t m) {
  return 3 - std::countr_zero(m) / 2;
}

// Pixel mask of byte positions [first, last] (0..3).
std::uint8_t pixel_range(int first, int last) {
  return static_cast<std::uint8_t>((0xFFu >> (2 * first)) & (0xFFu << (6 - 2 * last)));
}

}  // namespace

void Graphics::flood(int x, int y, int colour, std::span<const std::uint8_t> tile, int border) {
  border &= 3;
  colour &= 3;
  if (!on_screen(x, y)) return;  // nothing drawn, and the pen stays where it was
  pen_x_ = x;
  pen_y_ = y;
  if (read_pixel(screen_, x, y) == border) return;
  draw_colour_ = colour;

  const std::uint8_t edge = static_cast<std::uint8_t>(border * 0x55);
  const std::uint8_t solid = static_cast<std::uint8_t>(colour * 0x55);
  auto pattern = [&](int py) {
    return tile.empty() ? solid : tile[static_cast<std::size_t>(py) % tile.size()];
  };
  // A tile row of colour 0 never counts as paint already there, so the fill crosses it; only
  // then is a record of the pixels this fill has been through needed.
  auto counts_as_painted = [&](int py) { return tile.empty() || pattern(py) != 0; };
  std::vector<std::uint8_t> visited;

  // Fills the span through (sx, sy), a byte at a time; false when it was already painted.
  auto fill_span = [&](int sx, int sy, int& left, int& right) {
    std::uint8_t* row = screen_.data() + pixel_byte_offset(0, sy);
    constexpr int kRowBytes = kScreenWidth / 4;
    const int home = sx >> 2, at = sx & 3;

    std::uint8_t stop = same_colour_mask(row[home], edge) & (at < 3 ? pixel_range(at + 1, 3) : 0);
    int i = home;
    while (!stop && ++i < kRowBytes) stop = same_colour_mask(row[i], edge);
    right = i < kRowBytes ? 4 * i + first_pixel(stop) - 1 : kScreenWidth - 1;

    stop = same_colour_mask(row[home], edge) & (at > 0 ? pixel_range(0, at - 1) : 0);
    i = home;
    while (!stop && --i >= 0) stop = same_colour_mask(row[i], edge);
    left = i >= 0 ? 4 * i + last_pixel(stop) + 1 : 0;

    const std::uint8_t paint = pattern(sy);
    bool changed = false;
    for (int b = left >> 2; b <= right >> 2; ++b) {
      const std::uint8_t m =
          pixel_range(b == left >> 2 ? left & 3 : 0, b == right >> 2 ? right & 3 : 3);
      const std::uint8_t now = static_cast<std::uint8_t>((row[b] & ~m) | (paint & m));
      changed |= now != row[b];
      row[b] = now;
    }
    if (counts_as_painted(sy)) return changed;
    if (visited.empty()) visited.assign(kScreenWidth * kScreenHeight, 0);
    std::uint8_t* seen = visited.data() + sy * kScreenWidth + left;
    const std::size_t n = static_cast<std::size_t>(right - left + 1);
    const bool fresh = std::memchr(seen, 0, n) != nullptr;
    std::memset(seen, 1, n);
    return changed || fresh;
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
      const int now = read_pixel(screen_, px, job.y);
      if (now == border) continue;
      const int paint = (pattern(job.y) >> (6 - 2 * (px & 3))) & 3;
      if (now == paint && counts_as_painted(job.y)) continue;  // painting would not change it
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
