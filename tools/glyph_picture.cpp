// Parser of the glyph pictures. Strict on purpose: a picture row too many or too few, or a
// base row not marked, would shift a glyph by a row without anyone noticing on the sheet.
#include "glyph_picture.h"

#include <cctype>
#include <sstream>
#include <vector>

#include "cp866.h"

namespace zgr::tools {
namespace {

// A last line without a line feed still counts, while a line feed at the very end adds no empty
// line.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw FontSourceError(where + ": " + what);
}

// "== C [from N]", or "== 0xHH" for a code whose character cannot be written.
GlyphPicture parse_header(const std::string& line, const std::string& where) {
  GlyphPicture g;
  g.source = where;
  if (line.size() < 4 || line.compare(0, 3, "== ") != 0) fail(where, "bad glyph header");
  std::size_t pos = 3;
  std::optional<std::uint8_t> code;
  // Hex needs exactly two digits followed by a space or the line's end, so "== 0x41" gives code
  // 65. Otherwise the character after "== " is itself the glyph, which lets "== 0" define the
  // digit zero.
  const bool hex = line.compare(3, 2, "0x") == 0 && line.size() >= 7 &&
                   std::isxdigit(static_cast<unsigned char>(line[5])) &&
                   std::isxdigit(static_cast<unsigned char>(line[6])) &&
                   (line.size() == 7 || line[7] == ' ');
  if (hex) {
    code = static_cast<std::uint8_t>(std::stoi(line.substr(5, 2), nullptr, 16));
    pos = 7;
  } else if (const std::optional<char32_t> ch = cp866::next_utf8(line, pos)) {
    code = cp866::from_unicode(*ch);
  }
  // build_font supplies the space itself, and draw_text turns every code up to 32 into a blank
  // move, so a picture for one of them would have no use.
  if (!code || *code <= 32) fail(where, "character has no printable CP866 code");
  g.code = *code;
  std::istringstream rest(line.substr(pos));
  std::string key;
  while (rest >> key) {
    int value = 0;
    if (!(rest >> value)) fail(where, "option " + key + " needs a number");
    // May be negative, for a picture that starts left of the origin.
    if (key == "from") {
      g.from = value;
    } else {
      fail(where, "unknown option " + key);
    }
  }
  return g;
}

}  // namespace

std::map<std::uint8_t, GlyphPicture> parse_glyph_pictures(std::string_view text,
                                                          const std::string& name) {
  std::map<std::uint8_t, GlyphPicture> glyphs;
  const std::vector<std::string> lines = split_lines(text);
  // The row loop advances i as well: a header at index 0 takes rows 1 to 10, and the next header,
  // comment or empty line is looked for at 11. Comments and empty lines are therefore accepted
  // between blocks but not inside a picture.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string where = name + ":" + std::to_string(i + 1);
    const std::string& line = lines[i];
    if (line.empty() || line[0] == ';') continue;
    if (line.rfind("==", 0) != 0) fail(where, "expected a glyph header \"== C\"");
    GlyphPicture g = parse_header(line, where);
    for (int r = 0; r < kPictureRows; ++r) {
      ++i;
      const std::string row_where = name + ":" + std::to_string(i + 1);
      // Must come before lines[i] is read. The message names the header, as the missing row has no
      // line to point to.
      if (i >= lines.size()) fail(where, "picture ends early");
      const std::string& row = lines[i];
      const int y = kTopRow + r;
      // The first row sets the width that the other nine must match.
      if (r == 0) g.width = static_cast<int>(row.size());
      if (static_cast<int>(row.size()) != g.width || g.width == 0)
        fail(row_where, "picture rows differ in width");
      // Row r = 7 is y = 0, the base row; its blanks must be underscores, so a picture shifted by
      // one row is refused.
      const char blank = y == 0 ? '_' : '.';
      for (int c = 0; c < g.width; ++c) {
        if (row[c] == '#') {
          g.pixels.insert({g.from + c, y});
        } else if (row[c] != blank) {
          fail(row_where, std::string("expected '#' or '") + blank + "'");
        }
      }
    }
    if (g.pixels.empty()) fail(where, "glyph draws nothing");
    // Only drawn pixels count, so with from 0 a fifth column is accepted while it is blank.
    for (const Pixel& p : g.pixels)
      if (p.first >= kAdvance) fail(where, "pixels reach the next character's origin");
    // Checked first because emplace would silently keep the earlier glyph and drop this one.
    if (glyphs.count(g.code)) fail(where, "character defined twice");
    glyphs.emplace(g.code, std::move(g));
  }
  return glyphs;
}

// Takes `more` by value so that its pictures can be moved out. If a duplicate throws, the glyphs
// with lower codes have already been added to `into`.
void merge_glyph_pictures(std::map<std::uint8_t, GlyphPicture>& into,
                          std::map<std::uint8_t, GlyphPicture> more) {
  for (auto& [code, g] : more) {
    if (into.count(code))
      throw FontSourceError(g.source + ": character also defined at " + into[code].source);
    into.emplace(code, std::move(g));
  }
}

}  // namespace zgr::tools
