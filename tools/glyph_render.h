// glyph_render.h -- draws a glyph string with the editor's own DRAW service on a scratch screen
// and reports the pixels it set and where the pen ended. Used by zgr-make-font, the glyph sheet
// and the data tests.
#pragma once

#include <optional>
#include <set>
#include <string_view>

#include "font_file.h"
#include "glyph_picture.h"
#include "runtime/graphics.h"

namespace zgr::tools {

struct RenderedGlyph {
  std::set<Pixel> pixels;      // relative to the origin
  Pixel pen_end{0, 0};         // relative to the origin
  std::optional<int> failure;  // the failure DRAW raised, if any
};

// Draws in colour 3 from the origin (the middle of a blank screen, far from every edge).
RenderedGlyph render_glyph(std::string_view draw_string);

// Draws a CP866 text the way the editor's draw_text does: the start point plotted in
// start_colour, then per character the colour command and its glyph, a space as "br4".
void draw_text(rt::Graphics& g, const GlyphTable& glyphs, int x, int y, int start_colour,
               int glyph_colour, std::string_view cp866_text);

}  // namespace zgr::tools
