// frame.h -- turns display memory into the 320x200 picture a CGA monitor showed, as 32-bit
// pixels. The window back end calls it once per shown frame; tests use it to look at screens.
#pragma once

#include <array>
#include <cstdint>

#include "display_memory.h"

namespace zgr::rt {

// 0xAARRGGBB, the byte order of SDL's ARGB8888 on every host.
using Palette = std::array<std::uint32_t, 4>;

// Palette 1 in high intensity, the graphics mode's default: black, cyan, magenta, white.
inline constexpr Palette kDefaultPalette = {0xFF000000u, 0xFF55FFFFu, 0xFFFF55FFu, 0xFFFFFFFFu};

class FrameConverter {
 public:
  explicit FrameConverter(const Palette& palette = kDefaultPalette);

  // Writes 320x200 pixels, rows top to bottom; row y starts at pixels + y * pitch (in pixels,
  // at least 320).
  void convert(const DisplayMemory& screen, std::uint32_t* pixels, int pitch) const;

 private:
  // The four pixels of every possible display byte, leftmost first.
  std::array<std::array<std::uint32_t, 4>, 256> quads_{};
};

}  // namespace zgr::rt
