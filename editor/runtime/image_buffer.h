// image_buffer.h -- the fixed-size arrays that GET fills and PUT writes back.
// Layout: width in pixels (16-bit little-endian), height (16-bit), then the rows, each row
// starting on a byte, four pixels a byte with the leftmost pixel in the top bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zgr::rt {

class ImageBuffer {
 public:
  // Room for the 4 size bytes plus capacity - 4 bytes of pixels; never grows.
  explicit ImageBuffer(std::size_t capacity_bytes) : bytes_(capacity_bytes, 0) {}

  // Bytes needed for a width x height rectangle.
  static constexpr std::size_t bytes_for(int width, int height) {
    return 4 + static_cast<std::size_t>((width + 3) / 4) * static_cast<std::size_t>(height);
  }
  static constexpr std::size_t kWholeScreen = 4 + 80 * 200;

  std::size_t capacity() const { return bytes_.size(); }
  std::uint8_t* data() { return bytes_.data(); }
  const std::uint8_t* data() const { return bytes_.data(); }

  int width() const { return bytes_.size() < 4 ? 0 : bytes_[0] | (bytes_[1] << 8); }
  int height() const { return bytes_.size() < 4 ? 0 : bytes_[2] | (bytes_[3] << 8); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace zgr::rt
