// PAINT: flood fill with a colour or a tile up to a border colour, a row span at a time.
// The rule: a span runs left and right from its seed up to the border. In the rows above and
// below a span, a new span starts only at a pixel that is not the border and that painting
// would change (not already the fill colour, or the tile's pixel there); on a tile row of 0x00
// every pixel that is not the border may start one, and a span there spreads only the first
// time the fill passes over it. The start span always spreads, even when it changed nothing.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "byte_lanes.h"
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

constexpr int kRowBytes = kScreenWidth / 4;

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

// Eight bytes of a row as one word in screen order: pixel k (0..31) of the word is bits
// 63 - 2k and 62 - 2k. A fill looks at 32 pixels at once this way.
std::uint64_t pixel_word(const std::uint8_t* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::little) {
#if defined(__GNUC__)
    w = __builtin_bswap64(w);
#else
    w = (w & 0x00FF00FF00FF00FFu) << 8 | ((w >> 8) & 0x00FF00FF00FF00FFu);
    w = (w & 0x0000FFFF0000FFFFu) << 16 | ((w >> 16) & 0x0000FFFF0000FFFFu);
    w = w << 32 | w >> 32;
#endif
  }
  return w;
}

constexpr std::uint64_t kEveryByte = 0x0101010101010101u;
constexpr std::uint64_t kLowBits = 0x5555555555555555u;  // the low bit of every pixel

// The low bit of each pixel of a word that has the colour whose 32-pixel fill is `solid8`,
// and of each that is not colour 0.
std::uint64_t pixels_of(std::uint64_t w, std::uint64_t solid8) {
  const std::uint64_t x = w ^ solid8;
  return ~(x | (x >> 1)) & kLowBits;
}
std::uint64_t set_pixels(std::uint64_t w) {
  return (w | (w >> 1)) & kLowBits;
}

// Pixels k..31 and 0..k of a word, k 0..31; the first and last pixel of a non-zero set.
std::uint64_t from_pixel(int k) {
  return ~0ull >> (2 * k);
}
std::uint64_t up_to_pixel(int k) {
  return ~0ull << (62 - 2 * k);
}
int first_in_word(std::uint64_t m) {
  return std::countl_zero(m) / 2;
}
int last_in_word(std::uint64_t m) {
  return (62 - std::countr_zero(m)) / 2;
}

// n bytes of b from p: a lane at a time, the last lane overlapping the one before.
void fill_bytes(std::uint8_t* p, int n, std::uint8_t b) {
  if (n < lanes::kBytes) {
    for (int i = 0; i < n; ++i) p[i] = b;
    return;
  }
  const lanes::Lane v = lanes::splat(b);
  for (int i = 0; i + lanes::kBytes < n; i += lanes::kBytes) lanes::store(p + i, v);
  lanes::store(p + n - lanes::kBytes, v);
}

// Pixels left..right of a row take their colour from `paint`, the row's paint byte.
void paint_span(std::uint8_t* row, int left, int right, std::uint8_t paint) {
  if (left == 0 && right == kScreenWidth - 1) {  // a whole row, as most of a big fill is
    const lanes::Lane v = lanes::splat(paint);
    lanes::each_lane_of_row([&](int i) { lanes::store(row + i, v); });
    return;
  }
  const int first = left >> 2, last = right >> 2;
  const std::uint8_t first_mask = pixel_range(left & 3, first == last ? right & 3 : 3);
  row[first] = static_cast<std::uint8_t>((row[first] & ~first_mask) | (paint & first_mask));
  if (last == first) return;
  fill_bytes(row + first + 1, last - first - 1, paint);
  const std::uint8_t last_mask = pixel_range(0, right & 3);
  row[last] = static_cast<std::uint8_t>((row[last] & ~last_mask) | (paint & last_mask));
}

// Whether any pixel left..right of a row is not colour 0.
bool any_colour(const std::uint8_t* row, int left, int right) {
  const int first = left >> 2, last = right >> 2;
  if (first == last) return (row[first] & pixel_range(left & 3, right & 3)) != 0;
  bool any = (row[first] & pixel_range(left & 3, 3)) != 0;
  for (int b = first + 1; b < last; ++b) any |= row[b] != 0;
  return any || (row[last] & pixel_range(0, right & 3)) != 0;
}

// One fill while it runs: the border, each row's paint byte, the rows still to scan and, for
// tiles with a row of 0x00, the pixels it has been through.
class Flood {
 public:
  Flood(DisplayMemory& screen, int colour, std::span<const std::uint8_t> tile, int border);
  // Fills the span through (x, y) and spreads from it until nothing is left to scan.
  void run(int x, int y);

 private:
  // A row to scan for seeds under (or over) a span that spread: the span's row is y - dir.
  struct Job {
    int y, dir, left, right;
  };
  int span_right(const std::uint8_t* row, int x) const;
  int span_left(const std::uint8_t* row, int x) const;
  bool fill_span(int x, int y, int& left, int& right);
  bool fill_whole_rows(Job job);
  bool passed_before(int y, int left, int right);
  int next_seed(const std::uint8_t* row, std::uint64_t paint8, bool zero_row, int px,
                int last) const;
  void scan(Job job);
  void push(const Job& job) {
    if (top_ == jobs_.size()) jobs_.resize(2 * jobs_.size());
    jobs_[top_++] = job;
  }

  DisplayMemory& screen_;
  const std::uint8_t edge_;    // the border colour in all four pixels
  const std::uint64_t edge8_;  // and in a word of 32 pixels
  const lanes::Lane edge_lane_;
  const bool tiled_;
  std::uint8_t row_paint_[kScreenHeight];
  // A tile row of colour 0 never counts as paint already there, so the fill crosses it; only
  // then is a record of the pixels this fill has been through needed.
  std::vector<std::uint8_t> passed_;
  std::vector<Job> jobs_ = std::vector<Job>(64);
  std::size_t top_ = 0;
};

Flood::Flood(DisplayMemory& screen, int colour, std::span<const std::uint8_t> tile, int border)
    : screen_(screen),
      edge_(static_cast<std::uint8_t>(border * 0x55)),
      edge8_(edge_ * kEveryByte),
      edge_lane_(lanes::splat(edge_)),
      tiled_(!tile.empty()) {
  // The paint byte of every row, worked out once: a tile's rows repeat down the screen.
  if (tile.empty()) {
    std::memset(row_paint_, colour * 0x55, sizeof row_paint_);
    return;
  }
  std::size_t k = 0;
  for (std::uint8_t& p : row_paint_) {
    p = tile[k];
    if (++k == tile.size()) k = 0;
  }
}

// The last pixel before the border right of x (x not the border): the 32 pixels from x's
// byte, then a lane at a time (the row's last lane overlaps what was looked at, masked off).
int Flood::span_right(const std::uint8_t* row, int x) const {
  const int from = std::min(x >> 2, kRowBytes - 8), at = x - 4 * from;
  const std::uint64_t stops =
      at < 31 ? pixels_of(pixel_word(row + from), edge8_) & from_pixel(at + 1) : 0;
  if (stops) return 4 * from + first_in_word(stops) - 1;
  for (int i = from + 8; i < kRowBytes; i += lanes::kBytes) {
    const int at_lane = i + lanes::kBytes <= kRowBytes ? i : kRowBytes - lanes::kBytes;
    const lanes::Marks m =
        lanes::holding(lanes::load(row + at_lane), edge_lane_) & lanes::from_byte(i - at_lane);
    if (m) {
      const int b = at_lane + lanes::first_byte(m);
      return 4 * b + first_pixel(same_colour_mask(row[b], edge_)) - 1;
    }
  }
  return kScreenWidth - 1;
}

// The first pixel after the border left of x, the same way down to byte 0.
int Flood::span_left(const std::uint8_t* row, int x) const {
  const int from = std::max((x >> 2) - 7, 0), at = x - 4 * from;
  const std::uint64_t stops =
      at > 0 ? pixels_of(pixel_word(row + from), edge8_) & up_to_pixel(at - 1) : 0;
  if (stops) return 4 * from + last_in_word(stops) + 1;
  for (int i = from - 1; i >= 0; i -= lanes::kBytes) {
    const int at_lane = i >= lanes::kBytes - 1 ? i - (lanes::kBytes - 1) : 0;
    const lanes::Marks m =
        lanes::holding(lanes::load(row + at_lane), edge_lane_) & lanes::up_to_byte(i - at_lane);
    if (m) {
      const int b = at_lane + lanes::last_byte(m);
      return 4 * b + last_pixel(same_colour_mask(row[b], edge_)) + 1;
    }
  }
  return 0;
}

// Fills the span through (x, y); false when it must not spread (a tile row of 0x00 that this
// fill has been through before and that it did not change).
bool Flood::fill_span(int x, int y, int& left, int& right) {
  std::uint8_t* row = screen_.data() + pixel_byte_offset(0, y);
  right = span_right(row, x);
  left = span_left(row, x);
  const std::uint8_t paint = row_paint_[y];
  if (!tiled_ || paint != 0) {
    paint_span(row, left, right, paint);
    return true;
  }
  const bool changed = any_colour(row, left, right);
  paint_span(row, left, right, 0);
  return passed_before(y, left, right) ? changed : true;
}

// Whether the fill has been through every pixel left..right of row y before; marks them.
bool Flood::passed_before(int y, int left, int right) {
  if (passed_.empty()) passed_.assign(kScreenWidth * kScreenHeight, 0);
  std::uint8_t* seen = passed_.data() + y * kScreenWidth + left;
  const std::size_t n = static_cast<std::size_t>(right - left + 1);
  const bool all = std::memchr(seen, 0, n) == nullptr;
  std::memset(seen, 1, n);
  return all;
}

// The first pixel at or right of px, up to `last`, that may start a span in a row: not the
// border, and changed by painting unless the row's paint is a tile row of 0x00. -1 if none.
int Flood::next_seed(const std::uint8_t* row, std::uint64_t paint8, bool zero_row, int px,
                     int last) const {
  while (px <= last) {
    const int from = std::min(px >> 2, kRowBytes - 8), end = last - 4 * from;
    const std::uint64_t w = pixel_word(row + from);
    std::uint64_t seeds = ~pixels_of(w, edge8_) & kLowBits & from_pixel(px - 4 * from);
    if (!zero_row) seeds &= set_pixels(w ^ paint8);
    if (end < 31) seeds &= up_to_pixel(end);
    if (seeds) return 4 * from + first_in_word(seeds);
    px = 4 * from + 32;
  }
  return -1;
}

// Under a span of the whole width, a row with no pixel of the border is one span whatever its
// seed: painted at once when any of its pixels would change, and the fill goes on to the next
// row the same way. False when the job must be scanned pixel by pixel: another parent, a tile
// row of 0x00 or a border in the row.
bool Flood::fill_whole_rows(Job job) {
  if (job.left != 0 || job.right != kScreenWidth - 1) return false;
  for (bool first = true;; first = false) {
    const std::uint8_t paint = row_paint_[job.y];
    std::uint8_t* row = screen_.data() + pixel_byte_offset(0, job.y);
    const lanes::Lane paint_lane = lanes::splat(paint);
    lanes::Marks border = 0;
    lanes::Lane changes = lanes::splat(0);
    lanes::each_lane_of_row([&](int i) {
      const lanes::Lane v = lanes::load(row + i);
      border |= lanes::holding(v, edge_lane_);
      changes = lanes::either(changes, lanes::differ(v, paint_lane));
    });
    if (border || (tiled_ && paint == 0)) {
      if (first) return false;
      push(job);  // the next job to run anyway: the ordinary way takes this row
      return true;
    }
    if (!lanes::any(changes)) return true;  // no seed: nothing painted, nothing spreads
    lanes::each_lane_of_row([&](int i) { lanes::store(row + i, paint_lane); });
    job.y += job.dir;
    if (job.y < 0 || job.y >= kScreenHeight) return true;
  }
}

// Starts a span at each seed under the job's parent span; a span that spreads is scanned on
// beyond it, and back where it reaches past its parent.
void Flood::scan(Job job) {
  if (fill_whole_rows(job)) return;
  const std::uint8_t* row = screen_.data() + pixel_byte_offset(0, job.y);
  const std::uint8_t paint = row_paint_[job.y];
  const bool zero_row = tiled_ && paint == 0;
  for (int px = job.left; px <= job.right;) {
    const int seed = next_seed(row, paint * kEveryByte, zero_row, px, job.right);
    if (seed < 0) return;
    int l, r;
    if (fill_span(seed, job.y, l, r)) {
      const int back = job.y - job.dir;
      if (job.y + job.dir >= 0 && job.y + job.dir < kScreenHeight)
        push({job.y + job.dir, job.dir, l, r});
      if (l < job.left) push({back, -job.dir, l, job.left - 1});
      if (r > job.right) push({back, -job.dir, job.right + 1, r});
    }
    px = r + 1;
  }
}

void Flood::run(int x, int y) {
  int left, right;
  fill_span(x, y, left, right);  // the start span spreads even when already painted
  if (y > 0) push({y - 1, -1, left, right});
  if (y < kScreenHeight - 1) push({y + 1, 1, left, right});
  while (top_ > 0) scan(jobs_[--top_]);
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
  Flood(screen_, colour, tile, border).run(x, y);
}

}  // namespace zgr::rt
