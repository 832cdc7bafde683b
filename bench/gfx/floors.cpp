/*
 * Draws fills, lines, ellipses, image copies and glyph strokes straight into packed display
 * memory, four two-bit pixels to a byte, the leftmost in the top bits. Rows are found through
 * pixel_byte_offset and only the bytes within one row are taken as adjacent. Nothing is kept
 * between calls, so a get function must fill the buffer before its matching put reads it. Glyph
 * text goes through strokes() once, and draw_strokes() then hands each result to line().
 */
#include "floors.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace zgr::bench {

// `rows` must not be empty, as its size is the divisor that picks the byte for each row.
void fill_rows(rt::DisplayMemory& screen, std::span<const std::uint8_t> rows) {
  for (int y = 0; y < rt::kScreenHeight; ++y)
    std::memset(screen.data() + rt::pixel_byte_offset(0, y), rows[y % rows.size()],
                rt::kScreenWidth / 4);
}

void scanline_fill(rt::DisplayMemory& screen, int x, int border,
                   std::span<const std::uint8_t> rows) {
  constexpr int kRowBytes = rt::kScreenWidth / 4;
  // Looked up by a whole screen byte: true if one or more of its four pixels has the border
  // colour.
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
    // The byte that stopped the widening may still have free pixels on the near side of the
    // border. With x = 160 and borders at columns 2 and 318, the bytes give 4 to 315 and the pixel
    // loops extend that to 3 to 317.
    int left = 4 * first, right = 4 * last + 3;
    while (left > 0 && !is_border(left - 1)) --left;
    while (right < rt::kScreenWidth - 1 && !is_border(right + 1)) ++right;
    // Painting starts only after both ends are known, since the paint may itself contain the
    // border colour and would stop the search.
    const std::uint8_t paint = rows[y % rows.size()];
    auto put = [&](int px) {
      const int shift = 6 - 2 * (px & 3);
      row[px >> 2] = static_cast<std::uint8_t>((row[px >> 2] & ~(3 << shift)) |
                                               (((paint >> shift) & 3) << shift));
    };
    // Single pixels bring both ends to byte boundaries: for 3 to 317, pixels 3, 317 and 316 are
    // put alone and 78 whole bytes remain.
    for (; left <= right && (left & 3); ++left) put(left);
    for (; left <= right && ((right + 1) & 3); --right) put(right);
    if (left <= right) std::memset(row + (left >> 2), paint, ((right - left) >> 2) + 1);
  }
}

void line(rt::DisplayMemory& screen, int x1, int y1, int x2, int y2, int colour) {
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = std::abs(x2 - x1), dy = y2 - y1;
  const int sx = x2 >= x1 ? 1 : -1;
  if (dx >= dy) {
    // Starting one below dx makes an exact half stay on the upper row. For dx = 2, dy = 1, err
    // goes 1, 3, 5 against a limit of 4, so y moves only at the last pixel.
    int err = dx - 1, y = y1;
    for (int x = x1;; x += sx) {
      rt::write_pixel(screen, x, y, colour);
      if (x == x2) break;
      err += 2 * dy;
      if (err >= 2 * dx) {
        err -= 2 * dx;
        ++y;
      }
    }
  } else {
    int err = dy - 1, x = x1;
    for (int y = y1;; ++y) {
      rt::write_pixel(screen, x, y, colour);
      if (y == y2) break;
      err += 2 * dx;
      if (err >= 2 * dy) {
        err -= 2 * dy;
        x += sx;
      }
    }
  }
}

void ellipse(rt::DisplayMemory& screen, int x, int y, int rx, int ry, int colour) {
  auto plot4 = [&](int dx, int dy) {
    rt::write_pixel(screen, x + dx, y + dy, colour);
    rt::write_pixel(screen, x - dx, y + dy, colour);
    rt::write_pixel(screen, x + dx, y - dy, colour);
    rt::write_pixel(screen, x - dx, y - dy, colour);
  };
  const long long a2 = 1ll * rx * rx, b2 = 1ll * ry * ry;
  // k is nearest to sqrt(num / den) while (2k^2 - 2k + 1) den <= 2 num < (2k^2 + 2k + 1) den.
  long long cx = rx, num2 = 2 * a2 * b2, low = (2 * cx * cx - 2 * cx + 1) * b2;
  // Runs while the curve is steeper than 45 degrees; radii 100 and 85 give cy 0 to 55. num2 stays
  // 2 * a2 * (b2 - cy^2), and low drops by the difference between its values at cx and cx - 1, so
  // no root or division is needed.
  for (long long cy = 0; cy <= ry && cy * cy * (a2 + b2) < b2 * b2; ++cy) {
    while (cx > 0 && low > num2) low -= 4 * --cx * b2;
    plot4(static_cast<int>(cx), static_cast<int>(cy));
    num2 -= 2 * a2 * (2 * cy + 1);
  }
  // Then x from 0 out to cx - 1 (the same points CIRCLE meets from cx - 1 in): y only falls.
  long long k = ry;
  num2 = 2 * b2 * a2;
  // Stops before cx because the first loop has already plotted that column.
  for (long long t = 0; t < cx; ++t) {
    long long low_k = (2 * k * k - 2 * k + 1) * a2;
    while (k > 0 && low_k > num2) {
      low_k -= 4 * (k - 1) * a2;
      --k;
    }
    plot4(static_cast<int>(t), static_cast<int>(k));
    num2 -= 2 * b2 * (2 * t + 1);
  }
}

void get_screen(const rt::DisplayMemory& screen, std::uint8_t* buffer) {
  // Width in pixels, then height, each low byte first.
  const std::uint8_t size[4] = {320 & 0xFF, 320 >> 8, 200, 0};
  std::memcpy(buffer, size, 4);
  for (int y = 0; y < rt::kScreenHeight; ++y)
    std::memcpy(buffer + 4 + 80 * y, screen.data() + rt::pixel_byte_offset(0, y), 80);
}

void put_screen(rt::DisplayMemory& screen, const std::uint8_t* buffer, int op) {
  for (int y = 0; y < rt::kScreenHeight; ++y) {
    std::uint8_t* dst = screen.data() + rt::pixel_byte_offset(0, y);
    const std::uint8_t* src = buffer + 4 + 80 * y;
    // Any other op leaves the screen unchanged.
    switch (op) {
      case 0:
        std::memcpy(dst, src, 80);
        break;
      case 1:
        for (int i = 0; i < 80; ++i) dst[i] = static_cast<std::uint8_t>(~src[i]);
        break;
      case 2:
        for (int i = 0; i < 80; ++i) dst[i] ^= src[i];
        break;
      case 3:
        for (int i = 0; i < 80; ++i) dst[i] |= src[i];
        break;
      case 4:
        for (int i = 0; i < 80; ++i) dst[i] &= src[i];
        break;
    }
  }
}

void get_shifted(const rt::DisplayMemory& screen, std::uint8_t* buffer) {
  const std::uint8_t size[4] = {318 & 0xFF, 318 >> 8, 200, 0};
  std::memcpy(buffer, size, 4);
  for (int y = 0; y < rt::kScreenHeight; ++y) {
    const std::uint8_t* src = screen.data() + rt::pixel_byte_offset(0, y);
    std::uint8_t* out = buffer + 4 + 80 * y;
    for (int i = 0; i < 79; ++i) out[i] = static_cast<std::uint8_t>(src[i] << 2 | src[i + 1] >> 6);
    // The shift drops pixel 316 and the mask drops 319, leaving the low half of the byte as zero
    // padding.
    out[79] = static_cast<std::uint8_t>(src[79] << 2 & 0xF0);  // pixels 317 and 318
  }
}

void put_shifted(rt::DisplayMemory& screen, const std::uint8_t* buffer) {
  for (int y = 0; y < rt::kScreenHeight; ++y) {
    std::uint8_t* dst = screen.data() + rt::pixel_byte_offset(0, y);
    const std::uint8_t* src = buffer + 4 + 80 * y;
    // Pixels 0 and 1 lie left of the image and are kept. The right end needs no mask, because 2 +
    // 318 reaches exactly the screen edge.
    dst[0] = static_cast<std::uint8_t>((dst[0] & 0xF0) | src[0] >> 4);
    for (int i = 1; i < 80; ++i) dst[i] = static_cast<std::uint8_t>(src[i - 1] << 4 | src[i] >> 4);
  }
}

std::vector<Stroke> strokes(std::span<const std::string> macros, int x, int y) {
  std::vector<Stroke> out;
  for (const std::string& m : macros) {
    bool no_draw = false, go_back = false;
    for (std::size_t i = 0; i < m.size();) {
      // Clearing this bit turns lower-case letters into capitals.
      const char c = static_cast<char>(m[i++] & ~0x20);
      if (c == 'B' || c == 'N') {
        (c == 'B' ? no_draw : go_back) = true;
        continue;
      }
      int n = 0;
      while (i < m.size() && m[i] >= '0' && m[i] <= '9') n = 10 * n + (m[i++] - '0');
      if (n == 0) n = 1;
      const int dx = (c == 'R' || c == 'E' || c == 'F')   ? n
                     : (c == 'L' || c == 'G' || c == 'H') ? -n
                                                          : 0;
      const int dy = (c == 'D' || c == 'F' || c == 'G')   ? n
                     : (c == 'U' || c == 'E' || c == 'H') ? -n
                                                          : 0;
      // From (2,100), "nu6r3br2" gives (2,100)-(2,94), returns, gives (2,100)-(5,100), then moves
      // to x = 7 without a stroke. The pen carries over into the next macro, but B and N last for
      // one move.
      if (!no_draw) out.push_back({x, y, x + dx, y + dy});
      if (!go_back) x += dx, y += dy;
      no_draw = go_back = false;
    }
  }
  return out;
}

void draw_strokes(rt::DisplayMemory& screen, std::span<const Stroke> strokes, int colour) {
  for (const Stroke& s : strokes) line(screen, s.x1, s.y1, s.x2, s.y2, colour);
}

}  // namespace zgr::bench
