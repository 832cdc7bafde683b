// graphics.h -- the picture services of the old BASIC runtime on the 320x200, 4-colour screen:
// PSET, POINT, LINE, CIRCLE, PAINT, DRAW, GET, PUT and CLS. Used by every editor module.
// All of them draw into DisplayMemory; a bad argument raises failure 5 and abandons the call.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "display_memory.h"
#include "failures.h"
#include "image_buffer.h"

namespace zgr::rt {

class MacroReader;  // DRAW's reader of a macro string

enum class LineStyle { Plain, Box, FilledBox };       // LINE, LINE ...,B and LINE ...,BF
enum class PutAction { Pset, Preset, Xor, Or, And };  // the five PUT actions

class Graphics {
 public:
  Graphics(DisplayMemory& screen, Failures& failures);

  // Fills the screen with colour 0; the DRAW pen goes back to the centre (160,100).
  void CLS();
  // Plots one point (nothing off screen) and puts the DRAW pen there.
  void PSET(int x, int y, int colour);
  // Colour of a point, or -1 off the screen.
  int POINT(int x, int y) const;
  // Line, box outline or filled box between two corners in any order, clipped; the pen ends at
  // the second point.
  void LINE(int x1, int y1, int x2, int y2, int colour, LineStyle style = LineStyle::Plain);
  // Circle or ellipse: aspect < 1 gives radii r and round(r*aspect), aspect >= 1 gives
  // round(r/aspect) and r (horizontal, vertical); a radius of 0 is drawn as 1.
  void CIRCLE(int x, int y, int radius, int colour, float aspect);
  // Flood fill from (x,y) with a colour up to the border colour.
  void PAINT(int x, int y, int colour, int border);
  // Flood fill with a tile: each byte one row of 4 pixels, rows repeating down the screen.
  void PAINT(int x, int y, std::span<const std::uint8_t> tile, int border);
  // Runs a draw-macro string with the shared pen. An unknown command raises failure 5 and the
  // rest of the string is abandoned.
  void DRAW(std::string_view macro);
  // Copies a rectangle (corners in any order, wholly on screen) into a buffer.
  void GET(int x1, int y1, int x2, int y2, ImageBuffer& buffer);
  // Writes a buffer back with its top-left corner at (x,y); it must fit on the screen.
  void PUT(int x, int y, const ImageBuffer& buffer, PutAction action);

  // The DRAW pen ("last point referenced") and DRAW colour.
  int pen_x() const { return pen_x_; }
  int pen_y() const { return pen_y_; }
  int draw_colour() const { return draw_colour_; }

  DisplayMemory& screen() { return screen_; }
  const DisplayMemory& screen() const { return screen_; }

 private:
  // One pixel, dropped off the screen. The line routine every drawing service shares.
  void plot(int x, int y, int colour);
  void draw_line(int x1, int y1, int x2, int y2, int colour);
  void draw_line_on_screen(int x1, int y1, int x2, int y2, int colour);
  void fill_box(int x1, int y1, int x2, int y2, int colour);
  // Flood fill behind both PAINTs: `tile` empty means a plain colour fill.
  void flood(int x, int y, int colour, std::span<const std::uint8_t> tile, int border);
  // One pen move of DRAW by (dx, dy); a relative move is scaled by S and turned by A or TA,
  // a move to a point given outright is not.
  void draw_move(int dx, int dy, bool relative, bool no_draw, bool go_back);
  // DRAW's interpreter, for any macro but the lone colour command text gives before each glyph.
  void run_macro(std::string_view macro);
  bool run_setting(char cmd, MacroReader& in, bool& no_draw, bool& go_back);

  DisplayMemory& screen_;
  Failures& failures_;
  int pen_x_ = 160;
  int pen_y_ = 100;
  int draw_colour_ = 3;
  // DRAW's scale (S, quarter pixels a unit), quarter turn (A) and angle in degrees (TA).
  int draw_scale_ = 4;
  int draw_angle_ = 0;
  bool draw_turned_ = false;  // the angle came from TA, not A
};

}  // namespace zgr::rt
