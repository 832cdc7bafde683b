#include "floors.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zgr::bench {
namespace {

constexpr int kRowBytes = rt::kScreenWidth / 4;

// Calls row(y, place) for every screen row in the order display memory holds them, the even
// rows and then the odd: each row's place is a step of 80 bytes from the last.
template <typename Row>
void each_row(Row row) {
  for (int bank = 0; bank < 2; ++bank)
    for (int k = 0; k < rt::kScreenHeight / 2; ++k) row(2 * k + bank, 8192 * bank + kRowBytes * k);
}

#if defined(__SSE2__)
// Calls f(i) for the first byte of each 16-byte lane of a row, written out.
template <typename F>
void each_lane(F f) {
  f(0), f(16), f(32), f(48), f(64);
}
#endif

#if !defined(__SSE2__)
template <int kOp>
std::uint8_t apply(std::uint8_t d, std::uint8_t s) {
  if constexpr (kOp == 1) return static_cast<std::uint8_t>(~s);
  if constexpr (kOp == 2) return d ^ s;
  if constexpr (kOp == 3) return d | s;
  if constexpr (kOp == 4) return d & s;
  return s;
}
#else
__m128i load(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
void store(std::uint8_t* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
__m128i bytes(int b) {
  return _mm_set1_epi8(static_cast<char>(b));
}
template <int kOp>
__m128i apply(__m128i d, __m128i s) {
  if constexpr (kOp == 1) return _mm_xor_si128(s, bytes(0xFF));
  if constexpr (kOp == 2) return _mm_xor_si128(d, s);
  if constexpr (kOp == 3) return _mm_or_si128(d, s);
  if constexpr (kOp == 4) return _mm_and_si128(d, s);
  return s;
}
// Each byte of v moved towards its top (left on the screen) or bottom by k bits.
__m128i byte_shl(__m128i v, int k) {
  return _mm_and_si128(_mm_sll_epi16(v, _mm_cvtsi32_si128(k)), bytes((0xFF << k) & 0xFF));
}
__m128i byte_shr(__m128i v, int k) {
  return _mm_and_si128(_mm_srl_epi16(v, _mm_cvtsi32_si128(k)), bytes(0xFF >> k));
}
#endif

// Whether any pixel of the row has the colour whose 4-pixel fill is `solid`.
bool row_holds(const std::uint8_t* row, std::uint8_t solid) {
#if defined(__SSE2__)
  const __m128i low = bytes(0x55);
  __m128i none = bytes(0xFF);
  for (int i = 0; i < kRowBytes; i += 16) {
    const __m128i x = _mm_xor_si128(load(row + i), bytes(solid));
    const __m128i t = _mm_and_si128(_mm_or_si128(x, _mm_srli_epi16(x, 1)), low);
    none = _mm_and_si128(none, _mm_cmpeq_epi8(t, low));
  }
  return _mm_movemask_epi8(none) != 0xFFFF;
#else
  for (int i = 0; i < kRowBytes; ++i) {
    const unsigned x = row[i] ^ solid;
    if ((~(x | (x >> 1)) & 0x55u) != 0) return true;
  }
  return false;
#endif
}

// The span through column x of a row that holds the border, pixel by pixel.
void paint_span(std::uint8_t* row, int x, int border, std::uint8_t paint) {
  auto pixel = [&](int px) { return (row[px >> 2] >> (6 - 2 * (px & 3))) & 3; };
  if (pixel(x) == border) return;
  int left = x, right = x;
  while (left > 0 && pixel(left - 1) != border) --left;
  while (right < rt::kScreenWidth - 1 && pixel(right + 1) != border) ++right;
  for (int px = left; px <= right; ++px) {
    const int shift = 6 - 2 * (px & 3);
    row[px >> 2] = static_cast<std::uint8_t>((row[px >> 2] & ~(3 << shift)) |
                                             (((paint >> shift) & 3) << shift));
  }
}

}  // namespace

void fill_rows(rt::DisplayMemory& screen, std::span<const std::uint8_t> rows) {
  each_row([&](int y, int at) { std::memset(&screen[at], rows[y % rows.size()], kRowBytes); });
}

void paint_rows(rt::DisplayMemory& screen, int x, int border, std::span<const std::uint8_t> rows) {
  const std::uint8_t edge = static_cast<std::uint8_t>((border & 3) * 0x55);
  each_row([&](int y, int at) {
    std::uint8_t* row = &screen[at];
    const std::uint8_t paint = rows[y % rows.size()];
    if (row_holds(row, edge)) return paint_span(row, x, border & 3, paint);
#if defined(__SSE2__)
    each_lane([&](int i) { store(row + i, bytes(paint)); });
#else
    std::memset(row, paint, kRowBytes);
#endif
  });
}

namespace {

// The shallow part of line(): the pixel's two bits moved along its byte, the byte written when
// the line leaves it.
template <int kStep>
void shallow(std::uint8_t* byte, std::ptrdiff_t down, int x1, int dx, int dy, std::uint8_t solid) {
  unsigned bit = 0xC0u >> (2 * (x1 & 3)), mask = 0;
  for (int k = 0, err = dx - 1;; ++k) {
    mask |= bit;
    if (k == dx) break;
    err += 2 * dy;
    bit = kStep > 0 ? bit >> 2 : bit << 2;
    const bool next_row = err >= 2 * dx, next_byte = kStep > 0 ? bit == 0 : bit > 0xFF;
    if (next_row || next_byte) {
      *byte = static_cast<std::uint8_t>((*byte & ~mask) | (solid & mask));
      mask = 0;
    }
    if (next_byte) byte += kStep, bit = kStep > 0 ? 0xC0u : 0x03u;
    if (next_row) err -= 2 * dx, byte += down, down = kRowBytes - down;
  }
  *byte = static_cast<std::uint8_t>((*byte & ~mask) | (solid & mask));
}

}  // namespace

void line(rt::DisplayMemory& screen, int x1, int y1, int x2, int y2, int colour) {
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = std::abs(x2 - x1), dy = y2 - y1;
  const int sx = x2 >= x1 ? 1 : -1;
  // The pen's byte, a row down at a time: between the banks, and 80 bytes on every second row.
  std::uint8_t* byte = &screen[rt::pixel_byte_offset(x1, y1)];
  std::ptrdiff_t down = (y1 & 1) ? kRowBytes - 8192 : 8192;
  if (dx < dy) {  // steep: one pixel a row, nothing to put together
    const int c = colour & 3;
    int shift = 6 - 2 * (x1 & 3);
    for (int y = y1, err = dy - 1;; ++y) {
      *byte = static_cast<std::uint8_t>((*byte & ~(3 << shift)) | (c << shift));
      if (y == y2) break;
      err += 2 * dx;
      if (err >= 2 * dy) {
        err -= 2 * dy;
        shift -= 2 * sx;
        if (shift < 0) shift = 6, ++byte;
        if (shift > 6) shift = 0, --byte;
      }
      byte += down, down = kRowBytes - down;
    }
    return;
  }
  const std::uint8_t solid = static_cast<std::uint8_t>((colour & 3) * 0x55);
  if (sx > 0)
    shallow<1>(byte, down, x1, dx, dy, solid);
  else
    shallow<-1>(byte, down, x1, dx, dy, solid);
}

std::vector<TouchedByte> touched_bytes(const rt::DisplayMemory& drawn_in_3) {
  std::vector<TouchedByte> out;
  for (int i = 0; i < rt::kDisplayBytes; ++i)
    if (drawn_in_3[i]) out.push_back({static_cast<std::uint16_t>(i), drawn_in_3[i]});
  return out;
}

void plot_bytes(rt::DisplayMemory& screen, std::span<const TouchedByte> bytes, int colour) {
  const std::uint8_t solid = static_cast<std::uint8_t>((colour & 3) * 0x55);
  for (const TouchedByte& t : bytes)
    screen[t.offset] = static_cast<std::uint8_t>((screen[t.offset] & ~t.mask) | (solid & t.mask));
}

void get_screen(const rt::DisplayMemory& screen, std::uint8_t* buffer) {
  const std::uint8_t size[4] = {320 & 0xFF, 320 >> 8, 200, 0};
  std::memcpy(buffer, size, 4);
  each_row([&](int y, int at) { std::memcpy(buffer + 4 + kRowBytes * y, &screen[at], kRowBytes); });
}

namespace {

// Each action has a loop of its own, as a program written for one would.
template <int kOp>
void put_screen_with(rt::DisplayMemory& screen, const std::uint8_t* buffer) {
  each_row([&](int y, int at) {
    std::uint8_t* dst = &screen[at];
    const std::uint8_t* src = buffer + 4 + kRowBytes * y;
    if constexpr (kOp == 0) {
      std::memcpy(dst, src, kRowBytes);
    } else {
#if defined(__SSE2__)
      each_lane([&](int i) { store(dst + i, apply<kOp>(load(dst + i), load(src + i))); });
#else
      for (int i = 0; i < kRowBytes; ++i) dst[i] = apply<kOp>(dst[i], src[i]);
#endif
    }
  });
}

template <int kOp>
void put_shifted_with(rt::DisplayMemory& screen, const std::uint8_t* buffer) {
  each_row([&](int y, int at) {
    std::uint8_t* dst = &screen[at];
    // src[-1] is the row before's last byte or the size header: it lands only in bits of the
    // first byte that stay as they were.
    const std::uint8_t* src = buffer + 4 + kRowBytes * y;
#if defined(__SSE2__)
    each_lane([&](int i) {
      const __m128i d = load(dst + i);
      const __m128i s = _mm_or_si128(byte_shl(load(src + i - 1), 4), byte_shr(load(src + i), 4));
      __m128i r = apply<kOp>(d, s);
      if (i == 0) {
        const __m128i keep = _mm_cvtsi32_si128(0xF0);
        r = _mm_or_si128(_mm_andnot_si128(keep, r), _mm_and_si128(keep, d));
      }
      store(dst + i, r);
    });
#else
    const std::uint8_t first = apply<kOp>(dst[0], static_cast<std::uint8_t>(src[0] >> 4));
    dst[0] = static_cast<std::uint8_t>((dst[0] & 0xF0) | (first & 0x0F));
    for (int i = 1; i < kRowBytes; ++i)
      dst[i] = apply<kOp>(dst[i], static_cast<std::uint8_t>(src[i - 1] << 4 | src[i] >> 4));
#endif
  });
}

}  // namespace

void put_screen(rt::DisplayMemory& screen, const std::uint8_t* buffer, int op) {
  switch (op) {
    case 0:
      return put_screen_with<0>(screen, buffer);
    case 1:
      return put_screen_with<1>(screen, buffer);
    case 2:
      return put_screen_with<2>(screen, buffer);
    case 3:
      return put_screen_with<3>(screen, buffer);
    case 4:
      return put_screen_with<4>(screen, buffer);
  }
}

void get_shifted(const rt::DisplayMemory& screen, std::uint8_t* buffer) {
  const std::uint8_t size[4] = {318 & 0xFF, 318 >> 8, 200, 0};
  std::memcpy(buffer, size, 4);
  each_row([&](int y, int at) {
    const std::uint8_t* src = &screen[at];
    std::uint8_t* out = buffer + 4 + kRowBytes * y;
    // The byte after a row is still display memory (the next row or the gap between banks).
#if defined(__SSE2__)
    each_lane([&](int i) {
      store(out + i, _mm_or_si128(byte_shl(load(src + i), 2), byte_shr(load(src + i + 1), 6)));
    });
#else
    for (int i = 0; i < kRowBytes; ++i)
      out[i] = static_cast<std::uint8_t>(src[i] << 2 | src[i + 1] >> 6);
#endif
    out[79] &= 0xF0;  // pixels 317 and 318
  });
}

void put_shifted(rt::DisplayMemory& screen, const std::uint8_t* buffer, int op) {
  switch (op) {
    case 0:
      return put_shifted_with<0>(screen, buffer);
    case 1:
      return put_shifted_with<1>(screen, buffer);
    case 2:
      return put_shifted_with<2>(screen, buffer);
    case 3:
      return put_shifted_with<3>(screen, buffer);
    case 4:
      return put_shifted_with<4>(screen, buffer);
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
