/*
 * Expands packed two-bit pixels through a table built once from the palette, so a frame costs one
 * 16-byte copy per display byte.
 */
#include "frame.h"

#include <cstring>

namespace zgr::rt {

FrameConverter::FrameConverter(const Palette& palette) {
  // Byte 0x1B is 00 01 10 11 in bits, giving palette entries 0, 1, 2, 3.
  for (int b = 0; b < 256; ++b)
    for (int i = 0; i < 4; ++i) quads_[b][i] = palette[(b >> (6 - 2 * i)) & 3];
}

void FrameConverter::convert(const DisplayMemory& screen, std::uint32_t* pixels, int pitch) const {
  constexpr int kRowBytes = kScreenWidth / 4;
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::uint8_t* src = screen.data() + pixel_byte_offset(0, y);
    std::uint32_t* dst = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int i = 0; i < kRowBytes; ++i, dst += 4) std::memcpy(dst, quads_[src[i]].data(), 16);
  }
}

}  // namespace zgr::rt
