/*
 * Wraps the converter's encoder, dropping its error text and reporting failure as an empty vector.
 */
#include "png_writer.h"

#include <string>

#include "png_picture.h"

namespace zgr {

std::vector<std::uint8_t> encode_screen_png(const rt::DisplayMemory& screen) {
  std::vector<std::uint8_t> png;
  std::string error;
  if (!convert::encode_screen_png(screen, 1, 1, png, error)) png.clear();
  return png;
}

}  // namespace zgr
