// zgr-make-font OUT DESIGN... -- writes the font file zgr.typ from the glyph pictures.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "font_source.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: zgr-make-font OUT.typ DESIGN.txt...\n");
    return 2;
  }
  try {
    const zgr::tools::BuiltFont font =
        zgr::tools::build_font(std::vector<std::string>(argv + 2, argv + argc));
    // The whole text is ready before the output is opened, so a bad design file leaves an existing
    // font file untouched.
    const std::string text = zgr::tools::format_font_file(font.glyphs);
    // Binary mode keeps the CR LF pairs exactly as formatted.
    std::ofstream out(argv[1], std::ios::binary);
    out << text;
    // Flushing first brings out write errors still hidden in the buffer.
    if (!out.flush()) {
      std::fprintf(stderr, "zgr-make-font: cannot write %s\n", argv[1]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zgr-make-font: %s\n", e.what());
    return 1;
  }
  return 0;
}
