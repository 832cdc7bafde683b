/*
 * Turns a text picture into square ARGB pixels in a single pass, giving up with an empty result at
 * the first fault.
 */
#include "runtime/window/window_icon.h"

#include "runtime/frame.h"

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
    // The last row needs its line feed too; without it the whole picture is refused.
    if (end == std::string_view::npos) return {};
    const std::string_view row = picture.substr(start, end - start);
    if (rows == 0) width = row.size();
    if (row.size() != width) return {};
    for (const char c : row) {
      // The picture's letters name the editor's four colours, in the palette's order.
      constexpr std::string_view kColourKeys = ".cmw";
      // The position is the palette index: 'm' is found at 2 and takes kDefaultPalette[2].
      const std::size_t colour = kColourKeys.find(c);
      if (colour == std::string_view::npos) return {};
      pixels.push_back(kDefaultPalette[colour]);
    }
    start = end + 1;
  }
  // The height is known only now; `size` is left untouched on every failure.
  if (rows == 0 || rows != width) return {};
  size = static_cast<int>(rows);
  return pixels;
}

}  // namespace zgr::rt::window
