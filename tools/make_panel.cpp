// zgr-make-panel FONT.typ SOURCE OUT.gfx -- expands the panel picture's source into a plain
// gfx-run script, which the build then runs to write zgr.scr.
//
// The source is a gfx-run script with two additions:
//   picture X Y [scale N]   followed by rows of pixel art and a line "end": "." colour 0,
//                           "c" 1, "m" 2, "#" 3, "-" leaves the screen as it is; with a scale
//                           each character is an N x N block. Its top-left corner is (X,Y).
//   text X Y C "words" [scale N]   the words in the editor's font, pen starting at (X,Y) on
//                           the base row, colour C, every glyph N times its size.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cp866.h"
#include "font_file.h"

namespace {

struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SourceError("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int colour_of(char c) {
  switch (c) {
    case '.':
      return 0;
    case 'c':
      return 1;
    case 'm':
      return 2;
    case '#':
      return 3;
    case '-':
      return -1;
    default:
      throw SourceError(std::string("unknown picture character '") + c + "'");
  }
}

// One picture row as filled boxes, one per run of a colour.
void expand_row(std::ostream& out, const std::string& row, int x0, int y0, int scale) {
  for (std::size_t i = 0; i < row.size();) {
    const int colour = colour_of(row[i]);
    std::size_t j = i;
    while (j < row.size() && colour_of(row[j]) == colour) ++j;
    if (colour >= 0) {
      const int x1 = x0 + static_cast<int>(i) * scale, x2 = x0 + static_cast<int>(j) * scale - 1;
      out << "line " << x1 << ' ' << y0 << ' ' << x2 << ' ' << y0 + scale - 1 << ' ' << colour
          << " BF\n";
    }
    i = j;
  }
}

void expand_text(std::ostream& out, const zgr::tools::GlyphTable& glyphs, const std::string& args) {
  std::istringstream in(args);
  int x = 0, y = 0, colour = 0;
  if (!(in >> x >> y >> colour)) throw SourceError("text needs X Y COLOUR \"words\"");
  const std::size_t open = args.find('"'), close = args.rfind('"');
  if (open == std::string::npos || close == open) throw SourceError("text needs quoted words");
  const std::string words = cp866::from_utf8(args.substr(open + 1, close - open - 1));
  std::istringstream rest(args.substr(close + 1));
  std::string key;
  int scale = 1;
  if (rest >> key && (key != "scale" || !(rest >> scale) || scale < 1 || scale > 8))
    throw SourceError("text takes only \"scale N\" (1..8) after the words");
  out << "draw BM" << x << ',' << y << " C" << colour << " S" << 4 * scale << '\n';
  for (char ch : words) {
    const auto code = static_cast<unsigned char>(ch);
    const std::string& g = code <= 32 ? std::string("br4") : glyphs[code];
    if (g.empty()) throw SourceError(std::string("the font has no glyph for '") + ch + "'");
    out << "draw " << g << '\n';
  }
  out << "draw S4\n";
}

std::string expand(const std::string& source, const zgr::tools::GlyphTable& glyphs) {
  std::ostringstream out;
  std::istringstream in(source);
  std::string line;
  int number = 0;
  try {
    while (std::getline(in, line)) {
      ++number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("picture ", 0) == 0) {
        std::istringstream args(line.substr(8));
        int x = 0, y = 0, scale = 1;
        std::string key;
        if (!(args >> x >> y)) throw SourceError("picture needs X Y");
        if (args >> key && (key != "scale" || !(args >> scale) || scale < 1))
          throw SourceError("picture takes only \"scale N\" after X Y");
        out << "# " << line << '\n';
        for (int row = 0;; ++row) {
          if (!std::getline(in, line)) throw SourceError("picture without \"end\"");
          ++number;
          if (!line.empty() && line.back() == '\r') line.pop_back();
          if (line == "end") break;
          expand_row(out, line, x, y + row * scale, scale);
        }
      } else if (line.rfind("text ", 0) == 0) {
        out << "# " << line << '\n';
        expand_text(out, glyphs, line.substr(5));
      } else {
        out << line << '\n';
      }
    }
  } catch (const SourceError& e) {
    throw SourceError("line " + std::to_string(number) + ": " + e.what());
  }
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: zgr-make-panel FONT.typ SOURCE OUT.gfx\n");
    return 2;
  }
  try {
    const auto glyphs =
        zgr::tools::glyph_table_from(zgr::tools::read_font_fields(read_all(argv[1])));
    const std::string script = expand(read_all(argv[2]), glyphs);
    std::ofstream out(argv[3], std::ios::binary);
    out << script;
    if (!out.flush()) throw SourceError(std::string("cannot write ") + argv[3]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zgr-make-panel: %s: %s\n", argv[2], e.what());
    return 1;
  }
  return 0;
}
