// Fuzz target: zgr-convert's PNG reading on arbitrary bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "png_picture.h"

// Arbitrary bytes may be refused, which ends the run quietly; only an accepted file has its image
// checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> file(data, data + size);
  zgr::convert::ColourImage image;
  std::string error;
  if (zgr::convert::decode_png_colours(file, 320, 200, image, error)) {
    // The cast makes the product std::size_t, so it cannot overflow int.
    if (image.colours.size() != static_cast<std::size_t>(image.width) * image.height)
      __builtin_trap();
    for (std::uint8_t c : image.colours)
      if (c > 3) __builtin_trap();
  }
  return 0;
}
