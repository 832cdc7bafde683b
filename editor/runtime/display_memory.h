// display_memory.h -- the 16 KB CGA display memory, the single truth of what the screen shows.
// Every graphics service reads and writes pixels here; back ends only turn it into pixels.
#pragma once

#include <array>
#include <cstdint>

namespace zgr::rt {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kDisplayBytes = 16384;

using DisplayMemory = std::array<std::uint8_t, kDisplayBytes>;

// Byte that holds pixel (x, y): even rows from 0, odd rows from 8192, 80 bytes a row.
constexpr int pixel_byte_offset(int x, int y) {
  return 8192 * (y & 1) + 80 * (y >> 1) + (x >> 2);
}

constexpr bool on_screen(int x, int y) {
  return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

// Colour 0..3 of an on-screen pixel; the leftmost pixel of a byte is in its top two bits.
inline int read_pixel(const DisplayMemory& mem, int x, int y) {
  return (mem[pixel_byte_offset(x, y)] >> (6 - 2 * (x & 3))) & 3;
}

inline void write_pixel(DisplayMemory& mem, int x, int y, int colour) {
  std::uint8_t& b = mem[pixel_byte_offset(x, y)];
  const int shift = 6 - 2 * (x & 3);
  b = static_cast<std::uint8_t>((b & ~(3 << shift)) | ((colour & 3) << shift));
}

}  // namespace zgr::rt
