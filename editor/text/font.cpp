/*
 * Draws a text as one chain of DRAW strokes, each glyph starting where the last left the pen.
 */
#include "text/font.h"

#include <string>

namespace zgr {

void draw_text(Editor& ed, int x, int y, int start_colour, int glyph_colour,
               std::string_view text) {
  ed.gfx.PSET(x, y, start_colour);
  const std::string colour = "c" + std::to_string(glyph_colour);
  for (char ch : text) {
    // Left as signed char, Cyrillic codes would be negative and pass as blanks below.
    const auto code = static_cast<std::uint8_t>(ch);
    ed.gfx.DRAW(colour);
    if (code <= 32)
      ed.gfx.DRAW("br4");
    else
      ed.gfx.DRAW(ed.glyph_table[code]);
  }
}

}  // namespace zgr
