#include "files/png_writer.h"

#include <png.h>

#include <array>
#include <fstream>

namespace zgr {

namespace {

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

}  // namespace

std::vector<std::uint8_t> encode_screen_png(const rt::DisplayMemory& screen) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return out;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    out.clear();
    return out;
  }
  png_set_write_fn(png, &out, append_bytes, no_flush);
  png_set_IHDR(png, info, rt::kScreenWidth, rt::kScreenHeight, 2, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  static const png_color kPalette[4] = {
      {0x00, 0x00, 0x00}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}};
  png_set_PLTE(png, info, kPalette, 4);
  png_write_info(png, info);
  // A display row is already four 2-bit pixels a byte, leftmost in the top bits, as PNG wants.
  std::array<png_byte, rt::kScreenWidth / 4> row{};
  for (int y = 0; y < rt::kScreenHeight; ++y) {
    const int start = rt::pixel_byte_offset(0, y);
    for (int i = 0; i < rt::kScreenWidth / 4; ++i) row[i] = screen[start + i];
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool write_screen_png(const std::string& path, const rt::DisplayMemory& screen) {
  const std::vector<std::uint8_t> bytes = encode_screen_png(screen);
  if (bytes.empty()) return false;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file.flush());
}

}  // namespace zgr
