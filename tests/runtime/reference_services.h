// reference_services.h -- PAINT, GET, PUT, LINE and DRAW's pen moves done the slow, plain way,
// a pixel at a time and straight from their rules, for the tests and fuzz targets that hold
// the fast services to them. Nothing here is fast or clever on purpose.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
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

// LINE between two points anywhere: far ends are first pulled in to one pixel beyond the
// screen's edge; then every whole step t along the longer axis from the upper end gives a
// point whose other coordinate is t * (its extent) / (the longer extent) rounded, a half going
// back towards the upper end. Points off the screen are dropped.
inline void line(DisplayMemory& screen, int x1, int y1, int x2, int y2, int colour) {
  x1 = std::clamp(x1, -1, kScreenWidth);
  x2 = std::clamp(x2, -1, kScreenWidth);
  y1 = std::clamp(y1, -1, kScreenHeight);
  y2 = std::clamp(y2, -1, kScreenHeight);
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
  const int u1 = steep ? y1 : x1, v1 = steep ? x1 : y1, u2 = steep ? y2 : x2, v2 = steep ? x2 : y2;
  const int du = std::abs(u2 - u1), dv = std::abs(v2 - v1);
  for (int t = 0; t <= du; ++t) {
    const int across = du == 0 ? 0 : (2 * t * dv + du - 1) / (2 * du);
    const int u = u1 + (u2 >= u1 ? t : -t), v = v1 + (v2 >= v1 ? across : -across);
    const int x = steep ? v : u, y = steep ? u : v;
    if (on_screen(x, y)) write_pixel(screen, x, y, colour);
  }
}

// DRAW of a macro made only of the pen moves U D L R E F G H (each with an optional length),
// the prefixes B and N, and C with a colour: each move a LINE from the pen. The pen starts at
// (x, y) in colour 3, as after PSET(x, y, 3).
inline void draw_moves(DisplayMemory& screen, int x, int y, std::string_view macro) {
  int colour = 3;
  bool no_draw = false, go_back = false;
  for (std::size_t i = 0; i < macro.size();) {
    const char c = static_cast<char>(macro[i++] & ~0x20);
    int n = 0;
    bool digits = false;
    while (i < macro.size() && macro[i] >= '0' && macro[i] <= '9')
      n = 10 * n + (macro[i++] - '0'), digits = true;
    if (c == 'B' || c == 'N') {
      (c == 'B' ? no_draw : go_back) = true;
      continue;
    }
    if (c == 'C') {
      colour = n;
      continue;
    }
    if (!digits) n = 1;
    const int dx = (c == 'R' || c == 'E' || c == 'F')   ? n
                   : (c == 'L' || c == 'G' || c == 'H') ? -n
                                                        : 0;
    const int dy = (c == 'D' || c == 'F' || c == 'G')   ? n
                   : (c == 'U' || c == 'E' || c == 'H') ? -n
                                                        : 0;
    if (!no_draw) line(screen, x, y, x + dx, y + dy, colour);
    if (!go_back) x += dx, y += dy;
    no_draw = go_back = false;
  }
}

}  // namespace zgr::rt::reference
