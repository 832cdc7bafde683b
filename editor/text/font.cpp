#include "text/font.h"

#include <string>

#include "files/data_files.h"

namespace zgr {

void load_font(Editor& ed) {
  rt::FileServices& files = ed.rt.files;
  // A missing file fails the open and then each read, every one reported in turn.
  files.OPEN_INPUT(rt::SystemPath{data_file_path("zgr.typ", ed.data_dirs)});
  for (int code = 1; code <= 255; ++code) ed.glyph_table[code] = files.INPUT();
  files.CLOSE();
}

void draw_text(Editor& ed, int x, int y, int start_colour, int glyph_colour,
               std::string_view text) {
  ed.gfx.PSET(x, y, start_colour);
  const std::string colour = "c" + std::to_string(glyph_colour);
  for (char ch : text) {
    const auto code = static_cast<std::uint8_t>(ch);
    ed.gfx.DRAW(colour);
    if (code <= 32)
      ed.gfx.DRAW("br4");
    else
      ed.gfx.DRAW(ed.glyph_table[code]);
  }
}

}  // namespace zgr
