#include "floors.h"

#include <cstring>

namespace zgr::bench {

void fill_rows(rt::DisplayMemory& screen, std::span<const std::uint8_t> rows) {
  for (int y = 0; y < rt::kScreenHeight; ++y)
    std::memset(screen.data() + rt::pixel_byte_offset(0, y), rows[y % rows.size()],
                rt::kScreenWidth / 4);
}

void scanline_fill(rt::DisplayMemory& screen, int x, int border,
                   std::span<const std::uint8_t> rows) {
  constexpr int kRowBytes = rt::kScreenWidth / 4;
  bool holds_border[256];
  for (int b = 0; b < 256; ++b) {
    holds_border[b] = false;
    for (int shift = 0; shift < 8; shift += 2) holds_border[b] |= ((b >> shift) & 3) == border;
  }
  for (int y = 0; y < rt::kScreenHeight; ++y) {
    std::uint8_t* row = screen.data() + rt::pixel_byte_offset(0, y);
    auto is_border = [&](int px) { return ((row[px >> 2] >> (6 - 2 * (px & 3))) & 3) == border; };
    if (is_border(x)) continue;
    int first = x >> 2, last = x >> 2;  // the whole bytes of the span, once widened
    while (first > 0 && !holds_border[row[first - 1]]) --first;
    while (last < kRowBytes - 1 && !holds_border[row[last + 1]]) ++last;
    int left = 4 * first, right = 4 * last + 3;
    while (left > 0 && !is_border(left - 1)) --left;
    while (right < rt::kScreenWidth - 1 && !is_border(right + 1)) ++right;
    const std::uint8_t paint = rows[y % rows.size()];
    auto put = [&](int px) {
      const int shift = 6 - 2 * (px & 3);
      row[px >> 2] = static_cast<std::uint8_t>((row[px >> 2] & ~(3 << shift)) |
                                               (((paint >> shift) & 3) << shift));
    };
    for (; left <= right && (left & 3); ++left) put(left);
    for (; left <= right && ((right + 1) & 3); --right) put(right);
    if (left <= right) std::memset(row + (left >> 2), paint, ((right - left) >> 2) + 1);
  }
}

}  // namespace zgr::bench
