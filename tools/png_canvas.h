// png_canvas.h -- a small indexed-colour canvas for the glyph and panel sheets, written out as a
// PNG magnified with a faint pixel grid so single pixels can be counted. Used by the sheet tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/display_memory.h"

namespace zgr::tools {

// Colours 0..3 are the screen's default palette; the others only mark up a sheet.
enum SheetColour : std::uint8_t {
  kBlack = 0,
  kCyan = 1,
  kMagenta = 2,
  kWhite = 3,
  kCellShade = 4,  // the character cell behind a glyph
  kPenMark = 5,    // where a glyph leaves the pen
  kGuide = 6,      // guide lines between sheet cells
};

class Canvas {
 public:
  Canvas(int width, int height, std::uint8_t fill = kBlack);
  int width() const { return width_; }
  int height() const { return height_; }
  void set(int x, int y, std::uint8_t colour);
  std::uint8_t at(int x, int y) const;
  // Copies a screen rectangle to (dx, dy); colour 0 pixels are copied only when `opaque`.
  void blit(const rt::DisplayMemory& screen, int sx, int sy, int w, int h, int dx, int dy,
            bool opaque);

  // Writes the canvas with each pixel scale_x wide and scale_y high; with `grid`, the last row
  // and column of every magnified pixel are darkened. Returns false when the file cannot be
  // written.
  bool write_png(const std::string& path, int scale_x, int scale_y, bool grid) const;

 private:
  int width_, height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace zgr::tools
