/*
 * Runs glyph strings through the editor's graphics code, either to measure one glyph or to write a
 * whole text. Measuring uses a new screen on each call and reads the pixels back from it; writing
 * draws on the caller's screen.
 */
#include "glyph_render.h"

#include <string>

#include "runtime/graphics.h"

namespace zgr::tools {

RenderedGlyph render_glyph(std::string_view draw_string) {
  constexpr int kOriginX = 160, kOriginY = 100;
  RenderedGlyph out;
  rt::DisplayMemory screen{};
  rt::Failures failures;
  // Only the first failure is kept; later ones may just follow from it.
  failures.install([&](int number) {
    if (!out.failure) out.failure = number;
  });
  rt::Graphics g(screen, failures);
  // Colour 0 places the pen without leaving a pixel that the scan for colour 3 would count.
  g.PSET(kOriginX, kOriginY, 0);
  g.DRAW("c3");
  g.DRAW(draw_string);
  for (int y = 0; y < rt::kScreenHeight; ++y)
    for (int x = 0; x < rt::kScreenWidth; ++x)
      if (g.POINT(x, y) == 3) out.pixels.insert({x - kOriginX, y - kOriginY});
  out.pen_end = {g.pen_x() - kOriginX, g.pen_y() - kOriginY};
  return out;
}

void draw_text(rt::Graphics& g, const GlyphTable& glyphs, int x, int y, int start_colour,
               int glyph_colour, std::string_view cp866_text) {
  g.PSET(x, y, start_colour);
  const std::string colour = "c" + std::to_string(glyph_colour);
  for (char ch : cp866_text) {
    const auto code = static_cast<unsigned char>(ch);
    g.DRAW(colour);
    // Nothing repositions the pen between characters, so each glyph must end at the next one's
    // origin.
    g.DRAW(code <= 32 ? std::string_view("br4") : std::string_view(glyphs[code]));
  }
}

}  // namespace zgr::tools
