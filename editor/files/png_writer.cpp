/*
 * Encodes display memory as a complete PNG in memory, then writes it to a file.
 */
#include "files/png_writer.h"

#include <fstream>

#include "png_picture.h"

namespace zgr {

std::vector<std::uint8_t> encode_screen_png(const rt::DisplayMemory& screen) {
  std::vector<std::uint8_t> png;
  std::string error;
  if (!convert::encode_screen_png(screen, 1, 1, png, error)) png.clear();
  return png;
}

bool write_screen_png(const std::string& path, const rt::DisplayMemory& screen) {
  const std::vector<std::uint8_t> bytes = encode_screen_png(screen);
  // A failed encoding stops here, before opening with trunc could empty an existing file.
  if (bytes.empty()) return false;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // Flushing first lets errors in buffered writes reach the result.
  return static_cast<bool>(file.flush());
}

}  // namespace zgr
