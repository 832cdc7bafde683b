// pixel_runs.h -- rows, columns and diagonals of one colour written straight into display
// memory, all of them on the screen: the strokes LINE, box edges and DRAW's text are made of.
// Inline, so that DRAW's loop draws a letter's upright strokes without a call.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "display_memory.h"

namespace zgr::rt::runs {

inline constexpr int kRowBytes = kScreenWidth / 4;

// From a row's place in display memory to the next row's: the other bank, and 80 bytes on
// after every odd row. Start with step_after(y) and alternate with kRowBytes - step.
inline std::ptrdiff_t step_after(int y) {
  return (y & 1) ? kRowBytes - 8192 : 8192;
}

// Pixels left..right (left <= right) of row y: whole bytes inside, the two end bytes in part.
inline void row(DisplayMemory& screen, int y, int left, int right, int colour) {
  std::uint8_t* at = &screen[pixel_byte_offset(0, y)];
  const std::uint8_t solid = static_cast<std::uint8_t>((colour & 3) * 0x55);
  const int first = left >> 2, last = right >> 2;
  const std::uint8_t head = static_cast<std::uint8_t>(0xFF >> (2 * (left & 3)));
  const std::uint8_t tail = static_cast<std::uint8_t>(0xFF << (6 - 2 * (right & 3)));
  if (first == last) {
    const std::uint8_t m = head & tail;
    at[first] = static_cast<std::uint8_t>((at[first] & ~m) | (solid & m));
    return;
  }
  at[first] = static_cast<std::uint8_t>((at[first] & ~head) | (solid & head));
  std::fill(at + first + 1, at + last, solid);
  at[last] = static_cast<std::uint8_t>((at[last] & ~tail) | (solid & tail));
}

// Pixels top..bottom of column x: the same two bits of one byte in every row, two rows at a
// time (the second row is a bank away, the next pair 80 bytes on).
inline void column(DisplayMemory& screen, int x, int top, int bottom, int colour) {
  const int shift = 6 - 2 * (x & 3);
  const std::uint8_t keep = static_cast<std::uint8_t>(~(3 << shift));
  const std::uint8_t put = static_cast<std::uint8_t>((colour & 3) << shift);
  std::uint8_t* at = &screen[pixel_byte_offset(x, top)];
  const std::ptrdiff_t step = step_after(top);
  int n = bottom - top + 1;
  for (; n >= 2; n -= 2, at += kRowBytes) {
    at[0] = static_cast<std::uint8_t>((at[0] & keep) | put);
    at[step] = static_cast<std::uint8_t>((at[step] & keep) | put);
  }
  if (n) *at = static_cast<std::uint8_t>((*at & keep) | put);
}

// n + 1 pixels from (x, top) down, one column across (xstep, 1 or -1) each row.
inline void diagonal(DisplayMemory& screen, int x, int top, int xstep, int n, int colour) {
  const int c = colour & 3;
  int shift = 6 - 2 * (x & 3);
  std::uint8_t* at = &screen[pixel_byte_offset(x, top)];
  std::ptrdiff_t step = step_after(top);
  for (int k = 0;; ++k) {
    *at = static_cast<std::uint8_t>((*at & ~(3 << shift)) | (c << shift));
    if (k == n) return;
    shift -= 2 * xstep;
    if (shift < 0) shift = 6, ++at;
    if (shift > 6) shift = 0, --at;
    at += step, step = kRowBytes - step;
  }
}

// DRAW's stroke: n + 1 pixels from (x, y) in the direction (dx, dy), each -1, 0 or 1.
inline void stroke(DisplayMemory& screen, int x, int y, int dx, int dy, int n, int colour) {
  if (dy == 0) return row(screen, y, dx > 0 ? x : x - n, dx > 0 ? x + n : x, colour);
  const int top = dy > 0 ? y : y - n;
  if (dx == 0) return column(screen, x, top, top + n, colour);
  diagonal(screen, dy > 0 ? x : x + dx * n, top, dy > 0 ? dx : -dx, n, colour);
}

}  // namespace zgr::rt::runs
