/*
 * Holds a single row buffer that fill_row refills before each write, so memory use grows with the
 * width but not the height.
 */
#include "rgb_png.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace zgr::tools {

bool write_rgb_png(const std::string& path, int width, int height,
                   const std::function<void(int y, std::uint8_t* row)>& fill_row) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back here with a nonzero value; testing info first keeps
  // png_jmpbuf from a null png.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    fill_row(y, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may be written out only at fclose, so its result decides success.
  return std::fclose(f) == 0;
}

}  // namespace zgr::tools
