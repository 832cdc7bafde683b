#include "png_picture.h"

#include <png.h>

#include <cstring>

#include "runtime/frame.h"

namespace zgr::convert {

int nearest_colour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  int best = 0;
  long best_distance = -1;
  for (int i = 0; i < 4; ++i) {
    const long dr = static_cast<long>((rt::kDefaultPalette[i] >> 16) & 0xFF) - r;
    const long dg = static_cast<long>((rt::kDefaultPalette[i] >> 8) & 0xFF) - g;
    const long db = static_cast<long>(rt::kDefaultPalette[i] & 0xFF) - b;
    const long distance = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

bool encode_screen_png(const rt::DisplayMemory& screen, int scale_x, int scale_y,
                       std::vector<std::uint8_t>& png, std::string& error) {
  const int width = rt::kScreenWidth * scale_x;
  const int height = rt::kScreenHeight * scale_y;
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = &indices[static_cast<std::size_t>(y) * width];
    for (int x = 0; x < width; ++x) row[x] = rt::read_pixel(screen, x / scale_x, y / scale_y);
  }
  std::uint8_t colormap[4 * 3];
  for (int i = 0; i < 4; ++i) {
    colormap[3 * i] = (rt::kDefaultPalette[i] >> 16) & 0xFF;
    colormap[3 * i + 1] = (rt::kDefaultPalette[i] >> 8) & 0xFF;
    colormap[3 * i + 2] = rt::kDefaultPalette[i] & 0xFF;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 4;  // libpng then writes 2 bits a pixel
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, indices.data(), width, colormap)) {
    error = image.message;
    return false;
  }
  png.resize(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, indices.data(), width, colormap)) {
    error = image.message;
    return false;
  }
  png.resize(size);
  return true;
}

bool looks_like_png(const std::vector<std::uint8_t>& file) {
  return file.size() >= 8 && png_sig_cmp(file.data(), 0, 8) == 0;
}

namespace {

// libpng sizes a chunk's buffer from the length the chunk claims, so a short file that claims a
// huge chunk would cost memory in proportion to the lie: check every claim against the file.
bool chunks_fit_the_file(const std::vector<std::uint8_t>& file) {
  std::size_t at = 8;
  while (at + 12 <= file.size()) {
    const std::size_t length = (std::size_t{file[at]} << 24) | (std::size_t{file[at + 1]} << 16) |
                               (std::size_t{file[at + 2]} << 8) | file[at + 3];
    if (length > file.size() - at - 12) return false;
    if (std::memcmp(&file[at + 4], "IEND", 4) == 0) return true;
    at += 12 + length;
  }
  return false;
}

}  // namespace

bool decode_png_colours(const std::vector<std::uint8_t>& file, int max_width, int max_height,
                        ColourImage& out, std::string& error) {
  if (!looks_like_png(file)) {
    error = "not a PNG file";
    return false;
  }
  if (!chunks_fit_the_file(file)) {
    error = "the PNG is damaged or cut short";
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
    error = image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  const std::size_t stride = PNG_IMAGE_ROW_STRIDE(image);
  if (image.width > static_cast<png_uint_32>(max_width) ||
      image.height > static_cast<png_uint_32>(max_height)) {
    error = "too large: " + std::to_string(image.width) + "x" + std::to_string(image.height);
    png_image_free(&image);
    return false;
  }
  std::vector<std::uint8_t> rgb(PNG_IMAGE_BUFFER_SIZE(image, stride));
  png_color black{0, 0, 0};  // transparent pixels are composed onto black
  if (!png_image_finish_read(&image, &black, rgb.data(), static_cast<png_int_32>(stride),
                             nullptr)) {
    error = image.message;
    return false;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.colours.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    const std::uint8_t* row = &rgb[static_cast<std::size_t>(y) * stride];
    for (int x = 0; x < out.width; ++x) {
      out.colours[static_cast<std::size_t>(y) * out.width + x] =
          static_cast<std::uint8_t>(nearest_colour(row[3 * x], row[3 * x + 1], row[3 * x + 2]));
    }
  }
  return true;
}

}  // namespace zgr::convert
