// picture-probe: counts the colours of a rectangle of a picture file (a screen dump of zgr-run),
// so the fault scripts can check what the screen showed.
//
//   picture-probe FILE X0 Y0 X1 Y1     prints "C0 C1 C2 C3", the pixels of each colour
//
// Exit status 2 for a file that is not a whole-screen picture or a rectangle off the screen.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: picture-probe FILE X0 Y0 X1 Y1\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  if (file.size() != 16392 || file[0] != 0xFD) {
    std::fprintf(stderr, "picture-probe: %s is not a 16,392-byte picture file\n", argv[1]);
    return 2;
  }
  const int x0 = std::atoi(argv[2]), y0 = std::atoi(argv[3]);
  const int x1 = std::atoi(argv[4]), y1 = std::atoi(argv[5]);
  if (x0 < 0 || y0 < 0 || x1 > 319 || y1 > 199 || x0 > x1 || y0 > y1) {
    std::fprintf(stderr, "picture-probe: rectangle off the screen\n");
    return 2;
  }
  long counts[4] = {};
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // CGA layout: odd rows in the second bank, four pixels a byte, leftmost in the top bits.
      const unsigned char byte = file[7 + 8192 * (y % 2) + 80 * (y / 2) + x / 4];
      ++counts[(byte >> (6 - 2 * (x % 4))) & 3];
    }
  std::printf("%ld %ld %ld %ld\n", counts[0], counts[1], counts[2], counts[3]);
  return 0;
}
