// zgr-picture-sheet PICTURE OUT.png -- a picture file (a memory image of the screen) as a PNG at
// 4x with a faint pixel grid, so its artwork can be judged pixel by pixel.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "png_canvas.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zgr-picture-sheet PICTURE OUT.png\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() < 7 + zgr::rt::kDisplayBytes || static_cast<unsigned char>(bytes[0]) != 0xFD) {
    std::fprintf(stderr, "zgr-picture-sheet: %s is not a whole-screen picture file\n", argv[1]);
    return 1;
  }
  zgr::rt::DisplayMemory screen{};
  for (int i = 0; i < zgr::rt::kDisplayBytes; ++i)
    screen[i] = static_cast<std::uint8_t>(bytes[7 + i]);
  zgr::tools::Canvas canvas(320, 200);
  canvas.blit(screen, 0, 0, 320, 200, 0, 0, true);
  if (!canvas.write_png(argv[2], 4, 4, true)) {
    std::fprintf(stderr, "zgr-picture-sheet: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
