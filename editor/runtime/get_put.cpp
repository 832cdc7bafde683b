// GET and PUT: rectangles between the screen and image buffers, a byte at a time. A buffer row
// starts on a byte; on the screen it may start at any pixel, so rows are shifted as they go.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "graphics.h"

namespace zgr::rt {
namespace {

void put_size(std::uint8_t* header, int width, int height) {
  header[0] = static_cast<std::uint8_t>(width & 0xFF);
  header[1] = static_cast<std::uint8_t>(width >> 8);
  header[2] = static_cast<std::uint8_t>(height & 0xFF);
  header[3] = static_cast<std::uint8_t>(height >> 8);
}

// Bits [first, last) of a byte, counting from its top bit.
std::uint8_t bit_span(int first, int last) {
  first = std::clamp(first, 0, 8);
  last = std::clamp(last, 0, 8);
  if (first >= last) return 0;
  return static_cast<std::uint8_t>((0xFF >> first) & (0xFF << (8 - last)));
}

// A whole screen row is copied as a fixed 80 bytes, which the compiler does in a few moves.
void copy_row(std::uint8_t* to, const std::uint8_t* from, int bytes) {
  if (bytes == kScreenWidth / 4)
    std::memcpy(to, from, kScreenWidth / 4);
  else
    std::memcpy(to, from, static_cast<std::size_t>(bytes));
}

template <bool kCopy, typename Op>
void put_rows(DisplayMemory& screen, int x, int y, int width, int height, const std::uint8_t* src,
              Op op) {
  const int row_bytes = (width + 3) / 4;
  const int shift = 2 * (x & 3);       // bits the picture is moved right within a byte
  const int span = shift + 2 * width;  // bits covered from the first screen byte on
  const int screen_bytes = (span + 7) / 8;
  const std::uint8_t first_mask = bit_span(shift, span);
  const std::uint8_t last_mask = bit_span(0, span - 8 * (screen_bytes - 1));
  for (int r = 0; r < height; ++r, src += row_bytes) {
    std::uint8_t* dst = screen.data() + pixel_byte_offset(x, y + r);
    if (shift == 0 && (width & 3) == 0) {
      if constexpr (kCopy)
        copy_row(dst, src, row_bytes);
      else
        for (int i = 0; i < row_bytes; ++i) dst[i] = op(dst[i], src[i]);
      continue;
    }
    auto put_byte = [&](int i, std::uint8_t m) {
      const unsigned hi = i > 0 ? src[i - 1] : 0;
      const unsigned lo = i < row_bytes ? src[i] : 0;
      const std::uint8_t s = static_cast<std::uint8_t>(((hi << 8 | lo) >> shift) & 0xFF);
      dst[i] = static_cast<std::uint8_t>((dst[i] & ~m) | (op(dst[i], s) & m));
    };
    if (screen_bytes == 1) {
      put_byte(0, first_mask & last_mask);
      continue;
    }
    put_byte(0, first_mask);
    for (int i = 1; i < screen_bytes - 1; ++i) {
      const unsigned two = static_cast<unsigned>(src[i - 1]) << 8 | src[i];
      dst[i] = op(dst[i], static_cast<std::uint8_t>((two >> shift) & 0xFF));
    }
    put_byte(screen_bytes - 1, last_mask);
  }
}

}  // namespace

void Graphics::GET(int x1, int y1, int x2, int y2, ImageBuffer& buffer) {
  // The pen moves to the second corner even when the call then fails.
  pen_x_ = x2;
  pen_y_ = y2;
  if (!on_screen(x1, y1) || !on_screen(x2, y2)) return failures_.raise(failure::kBadArgument);
  const int left = std::min(x1, x2), top = std::min(y1, y2);
  const int width = std::abs(x2 - x1) + 1, height = std::abs(y2 - y1) + 1;
  if (ImageBuffer::bytes_for(width, height) > buffer.capacity())
    return failures_.raise(failure::kBadArgument);
  std::uint8_t* out = buffer.data();
  put_size(out, width, height);
  out += 4;
  const int row_bytes = (width + 3) / 4;
  const int shift = 2 * (left & 3);
  const std::uint8_t tail = bit_span(0, 2 * (width - 4 * (row_bytes - 1)));
  for (int r = 0; r < height; ++r, out += row_bytes) {
    const std::uint8_t* src = screen_.data() + pixel_byte_offset(left, top + r);
    if (shift == 0) {
      copy_row(out, src, row_bytes);
    } else {
      // The byte after a row's end is still inside display memory (the next row or a gap).
      for (int i = 0; i < row_bytes; ++i)
        out[i] = static_cast<std::uint8_t>((src[i] << shift) | (src[i + 1] >> (8 - shift)));
    }
    out[row_bytes - 1] &= tail;
  }
}

void Graphics::PUT(int x, int y, const ImageBuffer& buffer, PutAction action) {
  // The pen moves to the corner even when the call then fails.
  pen_x_ = x;
  pen_y_ = y;
  const int width = buffer.width(), height = buffer.height();
  if (buffer.capacity() < 4 || ImageBuffer::bytes_for(width, height) > buffer.capacity())
    return failures_.raise(failure::kBadArgument);
  if (!on_screen(x, y) || width > kScreenWidth - x || height > kScreenHeight - y)
    return failures_.raise(failure::kBadArgument);
  const std::uint8_t* src = buffer.data() + 4;
  if (width > 0 && height > 0) {
    switch (action) {
      case PutAction::Pset:
        put_rows<true>(screen_, x, y, width, height, src,
                       [](std::uint8_t, std::uint8_t s) { return s; });
        break;
      case PutAction::Preset:
        put_rows<false>(screen_, x, y, width, height, src,
                        [](std::uint8_t, std::uint8_t s) { return static_cast<std::uint8_t>(~s); });
        break;
      case PutAction::Xor:
        put_rows<false>(screen_, x, y, width, height, src, [](std::uint8_t d, std::uint8_t s) {
          return static_cast<std::uint8_t>(d ^ s);
        });
        break;
      case PutAction::Or:
        put_rows<false>(screen_, x, y, width, height, src, [](std::uint8_t d, std::uint8_t s) {
          return static_cast<std::uint8_t>(d | s);
        });
        break;
      case PutAction::And:
        put_rows<false>(screen_, x, y, width, height, src, [](std::uint8_t d, std::uint8_t s) {
          return static_cast<std::uint8_t>(d & s);
        });
        break;
    }
  }
}

}  // namespace zgr::rt
