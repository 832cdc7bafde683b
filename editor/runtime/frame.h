// frame.h -- turns display memory into the 320x200 picture a CGA monitor showed, as 32-bit
// pixels, and finds the rows two screens differ in. The window back end calls it once per
// shown frame, for the rows that changed; tests use it to look at screens.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "display_memory.h"

namespace zgr::rt {

// 0xAARRGGBB, the byte order of SDL's ARGB8888 on every host.
using Palette = std::array<std::uint32_t, 4>;

// Palette 1 in high intensity, the graphics mode's default: black, cyan, magenta, white.
inline constexpr Palette kDefaultPalette = {0xFF000000u, 0xFF55FFFFu, 0xFFFF55FFu, 0xFFFFFFFFu};

// Rows first .. end-1 (of a picture or a window); empty when end <= first.
struct RowSpan {
  int first = 0, end = 0;
  bool empty() const { return end <= first; }
  int size() const { return empty() ? 0 : end - first; }
  // The smallest span holding both.
  RowSpan operator|(const RowSpan& o) const {
    if (o.empty()) return *this;
    if (empty()) return o;
    return {first < o.first ? first : o.first, end > o.end ? end : o.end};
  }
  bool operator==(const RowSpan&) const = default;
};

inline constexpr RowSpan kAllRows{0, kScreenHeight};

// A few row spans apart from each other (what a frame draws again); one added merges with those
// it meets or touches.
class RowSpans {
 public:
  void add(RowSpan span);
  bool empty() const { return spans_.empty(); }
  void clear() { spans_.clear(); }
  const std::vector<RowSpan>& spans() const { return spans_; }  // top to bottom

 private:
  std::vector<RowSpan> spans_;
};

// The rows whose pixels differ between two screens, from the first to the last of them.
RowSpan changed_rows(const DisplayMemory& before, const DisplayMemory& after);

class FrameConverter {
 public:
  explicit FrameConverter(const Palette& palette = kDefaultPalette);

  // Writes the picture's rows `rows`, top to bottom, 320 pixels each; the first of them starts
  // at `pixels`, each next one `pitch` pixels (at least 320) further on.
  void convert(const DisplayMemory& screen, std::uint32_t* pixels, int pitch,
               RowSpan rows = kAllRows) const;

 private:
  // The four pixels of every possible display byte, leftmost first.
  std::array<std::array<std::uint32_t, 4>, 256> quads_{};
};

}  // namespace zgr::rt
