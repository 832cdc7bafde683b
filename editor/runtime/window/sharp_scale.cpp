#include "runtime/window/sharp_scale.h"

#include <algorithm>
#include <cstring>

namespace zgr::rt::window {
namespace {

// a and b mixed by weight/256 of b, each of the four bytes on its own.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, unsigned weight) {
  const unsigned keep = 256 - weight;
  const std::uint32_t rb = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8;
  const std::uint32_t ag = ((a >> 8) & 0xFF00FFu) * keep + ((b >> 8) & 0xFF00FFu) * weight;
  return (rb & 0xFF00FFu) | (ag & 0xFF00FF00u);
}

}  // namespace

SharpScaler::SharpScaler(const ScreenLayout& layout, int picture_rows)
    : layout_(layout),
      columns_(taps(kScreenWidth, layout.texture_w, layout.dest.w)),
      rows_(taps(picture_rows, layout.texture_h, layout.dest.h)),
      blended_row_(kScreenWidth) {}

// Each window pixel samples the enlarged picture at its centre, as a GPU's linear filter does:
// between the two nearest enlarged pixels, which belong to one picture pixel except at an edge.
std::vector<SharpScaler::Tap> SharpScaler::taps(int picture, int enlarged, int dest) {
  const int k = std::max(1, enlarged / picture);
  std::vector<Tap> out(static_cast<std::size_t>(std::max(dest, 0)));
  for (int i = 0; i < dest; ++i) {
    // The centre of window pixel i in enlarged pixels, less half of one, in 1/256ths.
    const long long at = (2LL * i + 1) * enlarged * 256 / (2LL * dest) - 128;
    const long long u = std::max(0LL, at);
    const int t0 = std::min(static_cast<int>(u >> 8), enlarged - 1);
    const int t1 = std::min(t0 + 1, enlarged - 1);
    Tap& tap = out[static_cast<std::size_t>(i)];
    tap.a = static_cast<std::uint16_t>(std::min(t0 / k, picture - 1));
    tap.b = static_cast<std::uint16_t>(std::min(t1 / k, picture - 1));
    tap.weight = tap.a == tap.b ? 0 : static_cast<std::uint16_t>(u & 255);
    if (tap.weight == 0) tap.b = tap.a;
  }
  return out;
}

RowSpan SharpScaler::dest_rows(RowSpan picture_rows) const {
  RowSpan out;
  if (picture_rows.empty()) return out;
  const auto inside = [&](int y) { return y >= picture_rows.first && y < picture_rows.end; };
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    const Tap& tap = rows_[static_cast<std::size_t>(r)];
    if (!inside(tap.a) && !(tap.weight && inside(tap.b))) continue;
    if (out.empty()) out.first = r;
    out.end = r + 1;
  }
  return out;
}

void SharpScaler::scale(const std::uint32_t* picture, RowSpan rows, std::uint32_t* out,
                        int out_pitch) {
  const int first = std::max(rows.first, 0);
  const int end = std::min(rows.end, static_cast<int>(rows_.size()));
  const Tap* previous = nullptr;
  for (int r = first; r < end; ++r) {
    const Tap& row = rows_[static_cast<std::size_t>(r)];
    std::uint32_t* dst = out + static_cast<std::ptrdiff_t>(r) * out_pitch;
    // Most window rows repeat the one above them (the same picture row, unblended): copy it.
    if (previous && previous->a == row.a && previous->b == row.b &&
        previous->weight == row.weight) {
      std::memcpy(dst, dst - out_pitch, columns_.size() * sizeof *dst);
      continue;
    }
    previous = &row;
    const std::uint32_t* src = picture + row.a * kScreenWidth;
    if (row.weight) {
      const std::uint32_t* next = picture + row.b * kScreenWidth;
      for (int x = 0; x < kScreenWidth; ++x) blended_row_[x] = mix(src[x], next[x], row.weight);
      src = blended_row_.data();
    }
    for (const Tap& c : columns_) *dst++ = c.weight ? mix(src[c.a], src[c.b], c.weight) : src[c.a];
  }
}

}  // namespace zgr::rt::window
