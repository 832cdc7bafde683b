/*
 * Compares two screens row by row, gathers row spans into a sorted list without overlaps, and
 * expands display bytes into 32-bit pixels through a table built once from the palette.
 */
#include "frame.h"

#include <algorithm>
#include <cstring>

namespace zgr::rt {
namespace {

constexpr int kRowBytes = kScreenWidth / 4;

bool row_differs(const DisplayMemory& a, const DisplayMemory& b, int y) {
  const int at = pixel_byte_offset(0, y);
  return std::memcmp(a.data() + at, b.data() + at, kRowBytes) != 0;
}

}  // namespace

RowSpan changed_rows(const DisplayMemory& before, const DisplayMemory& after) {
  int first = 0;
  while (first < kScreenHeight && !row_differs(before, after, first)) ++first;
  // Past this point row first differs, so the upward search below needs no bound: it stops there
  // at the latest.
  if (first == kScreenHeight) return {};
  int end = kScreenHeight;
  while (!row_differs(before, after, end - 1)) --end;
  return {first, end};
}

void RowSpans::add(RowSpan span) {
  if (span.empty()) return;
  std::vector<RowSpan> kept;
  for (const RowSpan& s : spans_) {
    // Strict comparisons let touching spans merge: 0..10 and 10..20 become 0..20.
    if (s.end < span.first || span.end < s.first)
      kept.push_back(s);
    else
      span = span | s;
  }
  const auto at = std::find_if(kept.begin(), kept.end(),
                               [&](const RowSpan& s) { return s.first > span.first; });
  kept.insert(at, span);
  spans_ = std::move(kept);
}

FrameConverter::FrameConverter(const Palette& palette) {
  // The top two bits are the leftmost pixel: 0x1B gives colours 0, 1, 2, 3.
  for (int b = 0; b < 256; ++b)
    for (int i = 0; i < 4; ++i) quads_[b][i] = palette[(b >> (6 - 2 * i)) & 3];
}

void FrameConverter::convert(const DisplayMemory& screen, std::uint32_t* pixels, int pitch,
                             RowSpan rows) const {
  const int first = rows.first < 0 ? 0 : rows.first;
  const int end = rows.end > kScreenHeight ? kScreenHeight : rows.end;
  for (int y = first; y < end; ++y) {
    const std::uint8_t* src = screen.data() + pixel_byte_offset(0, y);
    // Counted from the unclamped first row: with rows.first -2, row 0 lands two pitches down.
    std::uint32_t* dst = pixels + static_cast<std::ptrdiff_t>(y - rows.first) * pitch;
    for (int i = 0; i < kRowBytes; ++i, dst += 4) std::memcpy(dst, quads_[src[i]].data(), 16);
  }
}

}  // namespace zgr::rt
