// reference_services.h -- PAINT, GET and PUT done the slow, plain way, a pixel at a time and
// straight from their rules, for the tests and fuzz targets that hold the fast services to
// them. Nothing here is fast or clever on purpose.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "runtime/display_memory.h"
#include "runtime/graphics.h"

namespace zgr::rt::reference {

// PAINT from (x, y) with a colour (tile empty) or a tile up to the border colour. A span runs
// left and right from its seed up to the border; in the rows above and below a span that
// spreads, every pixel under it that is not the border and that painting would change starts
// a span (on a tile row of 0x00 every pixel that is not the border does, and such a span
// spreads only if it changed a pixel or covers one the fill has not been through). The start
// span always spreads.
inline void paint(DisplayMemory& screen, int x, int y, int colour,
                  std::span<const std::uint8_t> tile, int border) {
  border &= 3;
  if (!on_screen(x, y) || read_pixel(screen, x, y) == border) return;
  auto paint_at = [&](int px, int py) {
    if (tile.empty()) return colour & 3;
    return (tile[static_cast<std::size_t>(py) % tile.size()] >> (6 - 2 * (px & 3))) & 3;
  };
  auto zero_row = [&](int py) {
    return !tile.empty() && tile[static_cast<std::size_t>(py) % tile.size()] == 0;
  };
  std::vector<bool> passed(kScreenWidth * kScreenHeight);
  // Fills the span through (px, py) and says whether it spreads.
  auto fill = [&](int px, int py, int& left, int& right) {
    left = right = px;
    while (left > 0 && read_pixel(screen, left - 1, py) != border) --left;
    while (right < kScreenWidth - 1 && read_pixel(screen, right + 1, py) != border) ++right;
    bool changed = false, fresh = false;
    for (int i = left; i <= right; ++i) {
      changed |= read_pixel(screen, i, py) != paint_at(i, py);
      fresh |= !passed[py * kScreenWidth + i];
      passed[py * kScreenWidth + i] = true;
      write_pixel(screen, i, py, paint_at(i, py));
    }
    return !zero_row(py) || changed || fresh;
  };
  struct Scan {
    int y, left, right;
  };
  std::vector<Scan> scans;
  auto spread = [&](int py, int left, int right) {
    scans.push_back({py - 1, left, right});
    scans.push_back({py + 1, left, right});
  };
  int left, right;
  fill(x, y, left, right);
  spread(y, left, right);
  while (!scans.empty()) {
    const Scan s = scans.back();
    scans.pop_back();
    if (s.y < 0 || s.y >= kScreenHeight) continue;
    for (int px = s.left; px <= s.right; ++px) {
      const int now = read_pixel(screen, px, s.y);
      if (now == border || (!zero_row(s.y) && now == paint_at(px, s.y))) continue;
      int l, r;
      if (fill(px, s.y, l, r)) spread(s.y, l, r);
      px = r;
    }
  }
}

// GET of the rectangle with corners (x1,y1) and (x2,y2), on the screen, into `out`: the size
// header, then each row from a new byte, unused bits clear.
inline void get(const DisplayMemory& screen, int x1, int y1, int x2, int y2,
                std::vector<std::uint8_t>& out) {
  const int left = std::min(x1, x2), top = std::min(y1, y2);
  const int width = std::max(x1, x2) - left + 1, height = std::max(y1, y2) - top + 1;
  const int row_bytes = (width + 3) / 4;
  out.assign(4 + static_cast<std::size_t>(row_bytes) * height, 0);
  out[0] = static_cast<std::uint8_t>(width & 0xFF);
  out[1] = static_cast<std::uint8_t>(width >> 8);
  out[2] = static_cast<std::uint8_t>(height & 0xFF);
  out[3] = static_cast<std::uint8_t>(height >> 8);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c)
      out[4 + r * row_bytes + c / 4] |=
          static_cast<std::uint8_t>(read_pixel(screen, left + c, top + r) << (6 - 2 * (c & 3)));
}

// PUT of a buffer (size header and rows) at (x, y), a pixel at a time.
inline void put(DisplayMemory& screen, int x, int y, std::span<const std::uint8_t> buffer,
                PutAction action) {
  const int width = buffer[0] | (buffer[1] << 8), height = buffer[2] | (buffer[3] << 8);
  const int row_bytes = (width + 3) / 4;
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) {
      const int s = (buffer[4 + r * row_bytes + c / 4] >> (6 - 2 * (c & 3))) & 3;
      const int d = read_pixel(screen, x + c, y + r);
      int v = s;
      switch (action) {
        case PutAction::Pset:
          break;
        case PutAction::Preset:
          v = 3 - s;
          break;
        case PutAction::Xor:
          v = d ^ s;
          break;
        case PutAction::Or:
          v = d | s;
          break;
        case PutAction::And:
          v = d & s;
          break;
      }
      write_pixel(screen, x + c, y + r, v);
    }
}

}  // namespace zgr::rt::reference
