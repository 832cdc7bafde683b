#include "runtime/window/window_icon.h"

namespace zgr::rt::window {

extern const char kIconPicture[];  // generated from icons/zgr-32.txt

std::string_view icon_picture() {
  return kIconPicture;
}

std::vector<std::uint32_t> icon_pixels(std::string_view picture, int& size) {
  std::vector<std::uint32_t> pixels;
  std::size_t rows = 0, width = 0;
  for (std::size_t start = 0; start < picture.size(); ++rows) {
    const std::size_t end = picture.find('\n', start);
    if (end == std::string_view::npos) return {};
    const std::string_view row = picture.substr(start, end - start);
    if (rows == 0) width = row.size();
    if (row.size() != width) return {};
    for (const char c : row) {
      switch (c) {
        case '.':
          pixels.push_back(0xFF000000);
          break;
        case 'c':
          pixels.push_back(0xFF55FFFF);
          break;
        case 'm':
          pixels.push_back(0xFFFF55FF);
          break;
        case 'w':
          pixels.push_back(0xFFFFFFFF);
          break;
        default:
          return {};
      }
    }
    start = end + 1;
  }
  if (rows == 0 || rows != width) return {};
  size = static_cast<int>(rows);
  return pixels;
}

}  // namespace zgr::rt::window
