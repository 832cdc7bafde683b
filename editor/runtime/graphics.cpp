// PSET, POINT, LINE and CLS, and the pixel and line routines the other services draw with.
#include "graphics.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "pixel_runs.h"

namespace zgr::rt {
using runs::kRowBytes;

namespace {

// The dx + 1 pixels of a shallow line from the byte at `at` (pixel x1 of its row) right (kStep
// 1) or left (-1), a row down whenever the carried offset reaches a whole pixel. `bit` is the
// two bits of the pixel in its byte, moved along rather than worked out from x each time.
template <int kStep>
void shallow_line(std::uint8_t* at, std::ptrdiff_t down, int x1, int dx, int dy,
                  std::uint8_t solid) {
  unsigned bit = 0xC0u >> (2 * (x1 & 3)), mask = 0;
  for (int k = 0, carry = dx - 1;; ++k) {
    mask |= bit;
    if (k == dx) break;
    carry += 2 * dy;
    bit = kStep > 0 ? bit >> 2 : bit << 2;
    const bool next_row = carry >= 2 * dx, next_byte = kStep > 0 ? bit == 0 : bit > 0xFF;
    if (next_row || next_byte) {
      *at = static_cast<std::uint8_t>((*at & ~mask) | (solid & mask));
      mask = 0;
    }
    if (next_byte) at += kStep, bit = kStep > 0 ? 0xC0u : 0x03u;
    if (next_row) carry -= 2 * dx, at += down, down = kRowBytes - down;
  }
  *at = static_cast<std::uint8_t>((*at & ~mask) | (solid & mask));
}

}  // namespace

Graphics::Graphics(DisplayMemory& screen, Failures& failures)
    : screen_(screen), failures_(failures) {}

void Graphics::plot(int x, int y, int colour) {
  if (on_screen(x, y)) write_pixel(screen_, x, y, colour);
}

// Steps along the longer axis from the upper end; the other coordinate is the exact one
// rounded, a half going back towards the upper end.
void Graphics::draw_line(int x1, int y1, int x2, int y2, int colour) {
  if (on_screen(x1, y1) && on_screen(x2, y2)) return draw_line_on_screen(x1, y1, x2, y2, colour);
  // Far ends are pulled in to one pixel beyond the screen edge before the line is stepped.
  x1 = std::clamp(x1, -1, kScreenWidth);
  x2 = std::clamp(x2, -1, kScreenWidth);
  y1 = std::clamp(y1, -1, kScreenHeight);
  y2 = std::clamp(y2, -1, kScreenHeight);
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
  // Work as if the line were shallow: u along the long axis, v across.
  const std::int64_t u1 = steep ? y1 : x1, v1 = steep ? x1 : y1;
  const std::int64_t u2 = steep ? y2 : x2, v2 = steep ? x2 : y2;
  const std::int64_t du = std::abs(u2 - u1), dv = std::abs(v2 - v1);
  const int ustep = u2 >= u1 ? 1 : -1, vstep = v2 >= v1 ? 1 : -1;
  const std::int64_t ulimit = steep ? kScreenHeight : kScreenWidth;
  const std::int64_t vlimit = steep ? kScreenWidth : kScreenHeight;
  // Only the stretch of u on the screen matters.
  std::int64_t t_first = ustep > 0 ? -u1 : u1 - (ulimit - 1);
  std::int64_t t_last = ustep > 0 ? ulimit - 1 - u1 : u1;
  t_first = std::max<std::int64_t>(t_first, 0);
  t_last = std::min(t_last, du);
  if (t_first > t_last) return;
  // Offset across = t * dv / du rounded, halves down: (2 t dv + du - 1) / (2 du), divided once
  // for the first t and then carried along as a remainder.
  const std::int64_t den = 2 * std::max<std::int64_t>(du, 1);
  // A line that starts on the screen (the usual case) needs no division at all.
  const std::int64_t start = 2 * t_first * dv + du - 1;
  std::int64_t off = 0, rest = 0;
  if (du > 0 && t_first == 0) {
    rest = start;  // du - 1 < 2 du
  } else if (du > 0) {
    off = start / den;
    rest = start % den;
  }
  // The ends were pulled in to the screen's edge, so both coordinates fit an int.
  int u = static_cast<int>(u1 + ustep * t_first);
  int v = static_cast<int>(v1 + vstep * off);
  const int du2 = static_cast<int>(den), dv2 = static_cast<int>(2 * dv);
  int carry = static_cast<int>(rest);
  for (std::int64_t t = t_first; t <= t_last; ++t, u += ustep) {
    if (v >= 0 && v < vlimit) {
      if (steep)
        write_pixel(screen_, v, u, colour);
      else
        write_pixel(screen_, u, v, colour);
    }
    carry += dv2;
    if (carry >= du2) {
      carry -= du2;
      v += vstep;
    }
  }
}

// The same steps for a line with both ends on the screen (short strokes of DRAW, mostly): no
// clipping, and the offset across carried from the start.
void Graphics::draw_line_on_screen(int x1, int y1, int x2, int y2, int colour) {
  if (y1 == y2) return runs::row(screen_, y1, std::min(x1, x2), std::max(x1, x2), colour);
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = std::abs(x2 - x1), dy = y2 - y1;
  const int xstep = x2 >= x1 ? 1 : -1;
  if (dx == 0) return runs::column(screen_, x1, y1, y2, colour);
  if (dx == dy) return runs::diagonal(screen_, x1, y1, xstep, dy, colour);
  std::uint8_t* at = &screen_[pixel_byte_offset(x1, y1)];
  std::ptrdiff_t down = runs::step_after(y1);
  if (dx < dy) {  // steep: a pixel a row, its two bits moving across as x steps
    const int c = colour & 3;
    int shift = 6 - 2 * (x1 & 3);
    for (int y = y1, carry = dy - 1;; ++y) {
      *at = static_cast<std::uint8_t>((*at & ~(3 << shift)) | (c << shift));
      if (y == y2) break;
      carry += 2 * dx;
      if (carry >= 2 * dy) {
        carry -= 2 * dy;
        shift -= 2 * xstep;
        if (shift < 0) shift = 6, ++at;
        if (shift > 6) shift = 0, --at;
      }
      at += down, down = kRowBytes - down;
    }
    return;
  }
  // Shallow: the pixels that fall in one byte are put together and written once.
  const std::uint8_t solid = static_cast<std::uint8_t>((colour & 3) * 0x55);
  if (xstep > 0)
    shallow_line<1>(at, down, x1, dx, dy, solid);
  else
    shallow_line<-1>(at, down, x1, dx, dy, solid);
}

void Graphics::fill_box(int x1, int y1, int x2, int y2, int colour) {
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), kScreenWidth - 1);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), kScreenHeight - 1);
  if (left > right || top > bottom) return;
  for (int y = top; y <= bottom; ++y) runs::row(screen_, y, left, right, colour);
}

void Graphics::CLS() {
  screen_.fill(0);
  pen_x_ = 160;
  pen_y_ = 100;
  draw_colour_ = 3;
}

void Graphics::PSET(int x, int y, int colour) {
  plot(x, y, colour);
  pen_x_ = x;
  pen_y_ = y;
  draw_colour_ = colour & 3;
}

int Graphics::POINT(int x, int y) const {
  return on_screen(x, y) ? read_pixel(screen_, x, y) : -1;
}

void Graphics::LINE(int x1, int y1, int x2, int y2, int colour, LineStyle style) {
  switch (style) {
    case LineStyle::Plain:
      draw_line(x1, y1, x2, y2, colour);
      break;
    case LineStyle::Box:
      fill_box(x1, y1, x2, y1, colour);
      fill_box(x1, y2, x2, y2, colour);
      fill_box(x1, y1, x1, y2, colour);
      fill_box(x2, y1, x2, y2, colour);
      break;
    case LineStyle::FilledBox:
      fill_box(x1, y1, x2, y2, colour);
      break;
  }
  pen_x_ = x2;
  pen_y_ = y2;
  draw_colour_ = colour & 3;
}

}  // namespace zgr::rt
