// zgr-make-icon -- turns one of the icon's text pictures (one character a pixel: '.' black,
// 'c' cyan, 'm' magenta, 'w' white, the editor's four colours) into a PNG or an SVG.
//   zgr-make-icon png PICTURE.txt OUT.png
//   zgr-make-icon svg PICTURE.txt OUT.svg
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "rgb_png.h"

namespace {

// Holds each colour twice, as bytes for the PNG and as text for the SVG; the two must agree or the
// outputs differ.
struct Colour {
  char key;
  unsigned char r, g, b;
  const char* hex;
};
// '.' has to stay black, because write_svg draws no rectangles for it and lets its black
// background show.
constexpr Colour kColours[] = {{'.', 0x00, 0x00, 0x00, "#000000"},
                               {'c', 0x55, 0xFF, 0xFF, "#55FFFF"},
                               {'m', 0xFF, 0x55, 0xFF, "#FF55FF"},
                               {'w', 0xFF, 0xFF, 0xFF, "#FFFFFF"}};

// Gives nullptr for an unknown character. read_picture refuses such pictures, which is why both
// writers use the result without a test.
const Colour* colour_of(char key) {
  for (const Colour& c : kColours)
    if (c.key == key) return &c;
  return nullptr;
}

// The picture's rows; false with a message unless it is square and every character a colour.
bool read_picture(const char* path, std::vector<std::string>& rows) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "zgr-make-icon: cannot read " << path << "\n";
    return false;
  }
  // A final line end adds no row, but an empty line in the file counts as a row of width 0 and
  // fails the square test.
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    if (rows[y].size() != rows.size()) {
      std::cerr << path << ":" << y + 1 << ": " << rows[y].size() << " pixels in a picture of "
                << rows.size() << " rows; the icon is square\n";
      return false;
    }
    for (std::size_t x = 0; x < rows[y].size(); ++x)
      if (!colour_of(rows[y][x])) {
        std::cerr << path << ":" << y + 1 << ":" << x + 1 << ": '" << rows[y][x]
                  << "' is none of . c m w\n";
        return false;
      }
  }
  return !rows.empty();
}

bool write_png(const std::vector<std::string>& rows, const char* path) {
  const int size = static_cast<int>(rows.size());
  return zgr::tools::write_rgb_png(path, size, size, [&](int y, std::uint8_t* line) {
    const std::string& row = rows[y];
    for (std::size_t x = 0; x < row.size(); ++x) {
      const Colour* c = colour_of(row[x]);
      line[3 * x] = c->r;
      line[3 * x + 1] = c->g;
      line[3 * x + 2] = c->b;
    }
  });
}

// One rectangle per run of a colour in a row, on a black square; crisp edges keep it pixel art.
bool write_svg(const std::vector<std::string>& rows, const char* path) {
  const std::size_t n = rows.size();
  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<!-- The zgr icon: \"ZGR\" in the editor's four colours, a pixel picture on a " << n
      << "x" << n << " grid (made from icons/zgr-" << n << ".txt). -->\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << n << "\" height=\"" << n
      << "\" viewBox=\"0 0 " << n << " " << n << "\" shape-rendering=\"crispEdges\">\n"
      << "  <rect width=\"" << n << "\" height=\"" << n << "\" fill=\"#000000\"/>\n";
  for (std::size_t y = 0; y < n; ++y)
    for (std::size_t x = 0; x < n;) {
      // Finds the end of the run starting at x. In the row "..ccw" the runs are 0-2, 2-4 and 4-5,
      // giving a cyan rectangle of width 2 at x 2 and a white one of width 1 at x 4.
      std::size_t end = x;
      while (end < n && rows[y][end] == rows[y][x]) ++end;
      if (rows[y][x] != '.')
        svg << "  <rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
            << "\" height=\"1\" fill=\"" << colour_of(rows[y][x])->hex << "\"/>\n";
      // `end` is past x by at least one, since a pixel equals itself, so the loop moves on.
      x = end;
    }
  svg << "</svg>\n";
  std::ofstream out(path);
  out << svg.str();
  // Flushed before the test so that a failed write counts; a file that could not be opened gives
  // false too.
  return static_cast<bool>(out.flush());
}

}  // namespace

// Exit status 2 means wrong arguments, 1 a picture that was refused or an output that could not be
// written. The picture is checked in full before the output is opened, so a bad one leaves an
// existing output file alone.
int main(int argc, char** argv) {
  if (argc != 4 || (std::string(argv[1]) != "png" && std::string(argv[1]) != "svg")) {
    std::cerr << "usage: zgr-make-icon png|svg PICTURE.txt OUT\n";
    return 2;
  }
  std::vector<std::string> rows;
  if (!read_picture(argv[2], rows)) return 1;
  const bool ok =
      std::string(argv[1]) == "png" ? write_png(rows, argv[3]) : write_svg(rows, argv[3]);
  if (!ok) {
    std::cerr << "zgr-make-icon: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
