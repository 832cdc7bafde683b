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

// Two bits set for each pixel of b that is not colour 0.
std::uint8_t nonzero_pixels(std::uint8_t b) {
  const unsigned low = (b | (b >> 1)) & 0x55u;
  return static_cast<std::uint8_t>(low | (low << 1));
}

// One bit (the low bit of the pixel) for each pixel of the 8 bytes at p that has the colour
// whose 4-pixel fill is `solid`; byte k of p gives bits 8k..8k+7.
std::uint64_t colour_bits(const std::uint8_t* p, std::uint64_t solid) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  const std::uint64_t x = w ^ solid;
  return ~(x | (x >> 1)) & 0x5555555555555555u;
}

constexpr int kRowBytes = kScreenWidth / 4;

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
  const std::uint64_t edge8 = edge * 0x0101010101010101u;
  // The paint byte of every row, worked out once: a tile's rows repeat down the screen.
  std::uint8_t row_paint[kScreenHeight];
  if (tile.empty()) {
    std::memset(row_paint, colour * 0x55, sizeof row_paint);
  } else {
    std::size_t k = 0;
    for (std::uint8_t& p : row_paint) {
      p = tile[k];
      if (++k == tile.size()) k = 0;
    }
  }
  // A tile row of colour 0 never counts as paint already there, so the fill crosses it; only
  // then is a record of the pixels this fill has been through needed.
  std::vector<std::uint8_t> visited;

  // Fills the span through (sx, sy); false when it must not spread (a tile row of 0x00 that
  // this fill has been through before and that it did not change).
  auto fill_span = [&](int sx, int sy, int& left, int& right) {
    std::uint8_t* row = screen_.data() + pixel_byte_offset(0, sy);
    const int home = sx >> 2, at = sx & 3;

    // Right: the rest of the home byte, then 8 bytes at a time (the last 8 bytes of the row
    // overlap what was looked at already, masked off).
    std::uint8_t stop = same_colour_mask(row[home], edge) & (at < 3 ? pixel_range(at + 1, 3) : 0);
    int i = home;
    if (!stop) {
      for (i = home + 1; i < kRowBytes; i += 8) {
        const int from = i + 8 <= kRowBytes ? i : kRowBytes - 8;
        const std::uint64_t z = colour_bits(row + from, edge8) & (~0ull << (8 * (i - from)));
        if (z) {
          i = from + std::countr_zero(z) / 8;
          stop = same_colour_mask(row[i], edge);
          break;
        }
      }
    }
    right = i < kRowBytes ? 4 * i + first_pixel(stop) - 1 : kScreenWidth - 1;

    // Left, the same way down to byte 0.
    stop = same_colour_mask(row[home], edge) & (at > 0 ? pixel_range(0, at - 1) : 0);
    i = home;
    if (!stop) {
      for (i = home - 1; i >= 0; i -= 8) {
        const int from = i >= 7 ? i - 7 : 0;
        const std::uint64_t z = colour_bits(row + from, edge8) & (~0ull >> (8 * (7 - (i - from))));
        if (z) {
          i = from + (63 - std::countl_zero(z)) / 8;
          stop = same_colour_mask(row[i], edge);
          break;
        }
      }
    }
    left = i >= 0 ? 4 * i + last_pixel(stop) + 1 : 0;

    const std::uint8_t paint = row_paint[sy];
    const int first = left >> 2, last = right >> 2;
    const std::uint8_t first_mask = pixel_range(left & 3, first == last ? right & 3 : 3);
    const std::uint8_t last_mask = pixel_range(0, right & 3);
    const bool zero_row = !tile.empty() && paint == 0;
    bool changed = false;
    if (zero_row) {
      changed = (row[first] & first_mask) != 0;
      for (int b = first + 1; b < last; ++b) changed |= row[b] != 0;
      if (last > first) changed |= (row[last] & last_mask) != 0;
    }
    row[first] = static_cast<std::uint8_t>((row[first] & ~first_mask) | (paint & first_mask));
    if (last > first) {
      std::memset(row + first + 1, paint, static_cast<std::size_t>(last - first - 1));
      row[last] = static_cast<std::uint8_t>((row[last] & ~last_mask) | (paint & last_mask));
    }
    if (!zero_row) return true;
    if (visited.empty()) visited.assign(kScreenWidth * kScreenHeight, 0);
    std::uint8_t* seen = visited.data() + sy * kScreenWidth + left;
    const std::size_t n = static_cast<std::size_t>(right - left + 1);
    const bool fresh = std::memchr(seen, 0, n) != nullptr;
    std::memset(seen, 1, n);
    return changed || fresh;
  };
  // The first pixel at or right of px, up to `last`, that may start a span in row py: not the
  // border, and changed by painting unless the row's paint is a tile row of 0x00. -1 if none.
  auto next_seed = [&](const std::uint8_t* row, std::uint8_t paint, int px, int last) {
    const bool zero_row = !tile.empty() && paint == 0;
    for (int b = px >> 2; b <= last >> 2; ++b) {
      std::uint8_t m = static_cast<std::uint8_t>(~same_colour_mask(row[b], edge));
      if (!zero_row) m &= nonzero_pixels(row[b] ^ paint);
      m &= pixel_range(b == px >> 2 ? px & 3 : 0, b == last >> 2 ? last & 3 : 3);
      if (m) return 4 * b + first_pixel(m);
    }
    return -1;
  };

  struct Job {
    int y, dir, left, right;  // row to scan, direction of travel, parent span on row y - dir
  };
  std::vector<Job> stack;
  stack.reserve(64);
  int left, right;
  fill_span(x, y, left, right);  // the start span spreads even when already painted
  stack.push_back({y - 1, -1, left, right});
  stack.push_back({y + 1, 1, left, right});
  while (!stack.empty()) {
    const Job job = stack.back();
    stack.pop_back();
    if (job.y < 0 || job.y >= kScreenHeight) continue;
    const std::uint8_t* row = screen_.data() + pixel_byte_offset(0, job.y);
    const std::uint8_t paint = row_paint[job.y];
    for (int px = job.left; px <= job.right;) {
      const int seed = next_seed(row, paint, px, job.right);
      if (seed < 0) break;
      int l, r;
      if (fill_span(seed, job.y, l, r)) {
        stack.push_back({job.y + job.dir, job.dir, l, r});
        if (l < job.left) stack.push_back({job.y - job.dir, -job.dir, l, job.left - 1});
        if (r > job.right) stack.push_back({job.y - job.dir, -job.dir, job.right + 1, r});
      }
      px = r + 1;
    }
  }
}

}  // namespace zgr::rt
