// GET and PUT: rectangles between the screen and image buffers. A buffer row starts on a byte;
// on the screen it may start at any pixel, so rows are shifted as they go. The bytes inside a
// row go a lane at a time (byte_lanes.h), the partly covered ones at its ends a byte at a time.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "byte_lanes.h"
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

constexpr int kRowBytes = kScreenWidth / 4;

// Calls row(place, r) for the screen rows y .. y + height - 1 at column x: the two banks of
// display memory are stepped in turn rather than each row's place worked out.
template <typename Byte, typename Row>
void each_row(Byte* screen, int x, int y, int height, Row row) {
  Byte* place = screen + pixel_byte_offset(x, y);
  std::ptrdiff_t step = (y & 1) ? kRowBytes - 8192 : 8192;
  for (int r = 0; r < height; ++r) {
    row(place, r);
    place += step;
    step = kRowBytes - step;
  }
}

// The five actions, on a byte and on a lane: the screen's d and the picture's s.
struct Pset {
  static constexpr bool kCopies = true;
  std::uint8_t operator()(std::uint8_t, std::uint8_t s) const { return s; }
  lanes::Lane operator()(lanes::Lane, lanes::Lane s) const { return s; }
};
struct Preset {
  static constexpr bool kCopies = false;
  std::uint8_t operator()(std::uint8_t, std::uint8_t s) const {
    return static_cast<std::uint8_t>(~s);
  }
  lanes::Lane operator()(lanes::Lane, lanes::Lane s) const {
    return lanes::differ(s, lanes::splat(0xFF));
  }
};
struct Xor {
  static constexpr bool kCopies = false;
  std::uint8_t operator()(std::uint8_t d, std::uint8_t s) const {
    return static_cast<std::uint8_t>(d ^ s);
  }
  lanes::Lane operator()(lanes::Lane d, lanes::Lane s) const { return lanes::differ(d, s); }
};
struct Or {
  static constexpr bool kCopies = false;
  std::uint8_t operator()(std::uint8_t d, std::uint8_t s) const {
    return static_cast<std::uint8_t>(d | s);
  }
  lanes::Lane operator()(lanes::Lane d, lanes::Lane s) const { return lanes::either(d, s); }
};
struct And {
  static constexpr bool kCopies = false;
  std::uint8_t operator()(std::uint8_t d, std::uint8_t s) const {
    return static_cast<std::uint8_t>(d & s);
  }
  lanes::Lane operator()(lanes::Lane d, lanes::Lane s) const { return lanes::both(d, s); }
};

// Screen byte i of a picture row that starts `shift` bits into its first byte: the end of
// source byte i - 1 and the start of byte i. Reads src[i - 1] and src[i] (lanes: up to
// src[i + kBytes - 1]) only; src[-1] is inside the buffer (its size, or the row before).
struct Shifted {
  const std::uint8_t* src;
  int shift;  // 2, 4 or 6
  std::uint8_t byte(int i) const {
    const unsigned two = static_cast<unsigned>(src[i - 1]) << 8 | src[i];
    return static_cast<std::uint8_t>((two >> shift) & 0xFF);
  }
  lanes::Lane lane(int i) const {
    return lanes::either(lanes::shift_up(lanes::load(src + i - 1), 8 - shift),
                         lanes::shift_down(lanes::load(src + i), shift));
  }
};
// A row that starts on a byte: screen byte i is source byte i.
struct Aligned {
  const std::uint8_t* src;
  std::uint8_t byte(int i) const { return src[i]; }
  lanes::Lane lane(int i) const { return lanes::load(src + i); }
};

// dst[i] = op(dst[i], source byte i) for i in [begin, end). The last lane overlaps the one
// before it; it is worked out from the bytes as they were, before the loop, so an action that
// reads the screen sees no byte twice.
template <typename Source, typename Op>
void put_bytes(std::uint8_t* dst, int begin, int end, const Source& source, Op op) {
  if (begin == 0 && end == kRowBytes) {  // a whole row's bytes, the lanes written out
    lanes::each_lane_of_row(
        [&](int i) { lanes::store(dst + i, op(lanes::load(dst + i), source.lane(i))); });
    return;
  }
  if (end - begin < lanes::kBytes) {
    for (int i = begin; i < end; ++i) dst[i] = op(dst[i], source.byte(i));
    return;
  }
  const int tail = end - lanes::kBytes;
  const lanes::Lane last = op(lanes::load(dst + tail), source.lane(tail));
  for (int i = begin; i < tail; i += lanes::kBytes)
    lanes::store(dst + i, op(lanes::load(dst + i), source.lane(i)));
  lanes::store(dst + tail, last);
}

// One byte of the screen where the picture covers only the bits of m.
template <typename Op>
void put_masked(std::uint8_t& d, std::uint8_t s, std::uint8_t m, Op op) {
  d = static_cast<std::uint8_t>((d & ~m) | (op(d, s) & m));
}

// A picture row as wide as the screen, starting on a byte: a lane at a time, or a copy.
template <typename Op>
void put_whole_row(std::uint8_t* dst, const std::uint8_t* src, Op op) {
  if constexpr (Op::kCopies) {
    std::memcpy(dst, src, kRowBytes);
  } else {
    lanes::each_lane_of_row(
        [&](int i) { lanes::store(dst + i, op(lanes::load(dst + i), lanes::load(src + i))); });
  }
}

// Puts back the bits of a screen byte outside m as they were before: what the lanes wrote
// there beyond the picture's edge.
void keep_outside(std::uint8_t& d, std::uint8_t before, std::uint8_t m) {
  d = static_cast<std::uint8_t>((before & ~m) | (d & m));
}

// A picture row that starts on a byte: all its row_bytes bytes go a lane at a time, and the
// last, when the row ends inside it, is put back outside tail_mask.
template <typename Op>
void put_aligned_row(std::uint8_t* dst, const std::uint8_t* src, bool ends_inside, int row_bytes,
                     std::uint8_t tail_mask, Op op) {
  const std::uint8_t tail = dst[row_bytes - 1];
  if constexpr (Op::kCopies)
    std::memcpy(dst, src, static_cast<std::size_t>(row_bytes));
  else
    put_bytes(dst, 0, row_bytes, Aligned{src}, op);
  if (ends_inside) keep_outside(dst[row_bytes - 1], tail, tail_mask);
}

// A picture row moved `shift` bits right, over screen_bytes (2 or more) bytes, the first and
// the last only in the bits of their masks. Byte 0 goes with the rest, from src[-1] (the size
// header or the row before, whose bits land outside first_mask); src[row_bytes] is never read,
// so a last byte that needs it is worked out apart.
template <typename Op>
void put_shifted_row(std::uint8_t* dst, const std::uint8_t* src, int shift, int row_bytes,
                     int screen_bytes, std::uint8_t first_mask, std::uint8_t last_mask, Op op) {
  const int last = screen_bytes - 1, end = std::min(screen_bytes, row_bytes);
  const std::uint8_t first_before = dst[0], last_before = dst[last];
  put_bytes(dst, 0, end, Shifted{src, shift}, op);
  keep_outside(dst[0], first_before, first_mask);
  if (last < end)
    keep_outside(dst[last], last_before, last_mask);
  else
    put_masked(dst[last], static_cast<std::uint8_t>(src[last - 1] << (8 - shift)), last_mask, op);
}

template <typename Op>
void put_rows(DisplayMemory& screen, int x, int y, int width, int height, const std::uint8_t* src,
              Op op) {
  const int row_bytes = (width + 3) / 4;
  const int shift = 2 * (x & 3);       // bits the picture is moved right within a byte
  const int span = shift + 2 * width;  // bits covered from the first screen byte on
  const int screen_bytes = (span + 7) / 8;
  const std::uint8_t first_mask = bit_span(shift, span);
  const std::uint8_t last_mask = bit_span(0, span - 8 * (screen_bytes - 1));
  auto source = [&](int r) { return src + static_cast<std::ptrdiff_t>(r) * row_bytes; };
  if (shift == 0 && width == kScreenWidth)
    return each_row(screen.data(), x, y, height,
                    [&](std::uint8_t* dst, int r) { put_whole_row(dst, source(r), op); });
  if (shift == 0)
    return each_row(screen.data(), x, y, height, [&](std::uint8_t* dst, int r) {
      put_aligned_row(dst, source(r), (width & 3) != 0, row_bytes, last_mask, op);
    });
  if (screen_bytes == 1)
    return each_row(screen.data(), x, y, height, [&](std::uint8_t* dst, int r) {
      put_masked(dst[0], static_cast<std::uint8_t>(source(r)[0] >> shift), first_mask & last_mask,
                 op);
    });
  each_row(screen.data(), x, y, height, [&](std::uint8_t* dst, int r) {
    put_shifted_row(dst, source(r), shift, row_bytes, screen_bytes, first_mask, last_mask, op);
  });
}

// A row of GET that starts `shift` bits into its first screen byte: out[i] is the end of
// screen byte i and the start of byte i + 1. The byte after a row's end is still inside
// display memory (the next row or the gap between the banks).
void get_shifted_row(std::uint8_t* out, const std::uint8_t* src, int row_bytes, int shift) {
  auto byte = [&](int i) {
    return static_cast<std::uint8_t>((src[i] << shift) | (src[i + 1] >> (8 - shift)));
  };
  if (row_bytes < lanes::kBytes) {
    for (int i = 0; i < row_bytes; ++i) out[i] = byte(i);
    return;
  }
  auto lane = [&](int i) {
    return lanes::either(lanes::shift_up(lanes::load(src + i), shift),
                         lanes::shift_down(lanes::load(src + i + 1), 8 - shift));
  };
  for (int i = 0; i + lanes::kBytes < row_bytes; i += lanes::kBytes) lanes::store(out + i, lane(i));
  lanes::store(out + row_bytes - lanes::kBytes, lane(row_bytes - lanes::kBytes));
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
  auto row_out = [&](int r) { return out + static_cast<std::ptrdiff_t>(r) * row_bytes; };
  if (shift == 0 && row_bytes == kRowBytes)
    each_row(screen_.data(), left, top, height,
             [&](const std::uint8_t* src, int r) { std::memcpy(row_out(r), src, kRowBytes); });
  else if (shift == 0)
    each_row(screen_.data(), left, top, height, [&](const std::uint8_t* src, int r) {
      std::memcpy(row_out(r), src, static_cast<std::size_t>(row_bytes));
    });
  else
    each_row(screen_.data(), left, top, height, [&](const std::uint8_t* src, int r) {
      get_shifted_row(row_out(r), src, row_bytes, shift);
    });
  if (tail != 0xFF)
    for (int r = 0; r < height; ++r) row_out(r)[row_bytes - 1] &= tail;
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
  if (width == 0 || height == 0) return;
  const std::uint8_t* src = buffer.data() + 4;
  switch (action) {
    case PutAction::Pset:
      return put_rows(screen_, x, y, width, height, src, Pset{});
    case PutAction::Preset:
      return put_rows(screen_, x, y, width, height, src, Preset{});
    case PutAction::Xor:
      return put_rows(screen_, x, y, width, height, src, Xor{});
    case PutAction::Or:
      return put_rows(screen_, x, y, width, height, src, Or{});
    case PutAction::And:
      return put_rows(screen_, x, y, width, height, src, And{});
  }
}

}  // namespace zgr::rt
