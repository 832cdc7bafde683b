#include "core/text_typing.h"

#include <string>

namespace zgr {

namespace {

// Fills the 4 x 10 cell whose pen starts at the cursor with the colour found one row below
// it; off the screen that colour reads -1 and the cell is filled in colour 3.
void fill_cell(Editor& ed) {
  const EditorState& s = ed.state;
  int colour = ed.gfx.POINT(s.cursor_x + 1, s.cursor_y + 3);
  if (colour < 0) colour = 3;
  ed.gfx.LINE(s.cursor_x, s.cursor_y + 2, s.cursor_x + 3, s.cursor_y - 7, colour,
              rt::LineStyle::FilledBox);
}

// Extra room of the wide letters (CP866 codes), in pixels before and after the glyph.
int room_before(std::uint8_t code) {
  switch (code) {
    case 132:
    case 134:
    case 148:
    case 164:
    case 228:  // Д Ж Ф д ф
      return 1;
    default:
      return 0;
  }
}

int room_after(std::uint8_t code) {
  switch (code) {
    case 152:
    case 153:
    case 158:
    case 166:
    case 232:
    case 233:
    case 238:  // Ш Щ Ю ж ш щ ю
      return 2;
    case 134:
    case 148:
    case 155:
    case 228:
    case 235:  // Ж Ф Ы ф ы
      return 1;
    default:
      return 0;
  }
}

}  // namespace

void type_character(Editor& ed, std::uint8_t code) {
  EditorState& s = ed.state;
  rt::Graphics& g = ed.gfx;
  g.PSET(s.cursor_x, s.cursor_y, s.under_colour);
  s.cursor_x += room_before(code);
  g.PSET(s.cursor_x, s.cursor_y, 0);  // places the pen
  g.DRAW("c" + std::to_string(s.draw_colour));
  g.DRAW(ed.glyph_table[code]);
  // Read before the extra room is added: for the wide letters the mark lands 1 or 2 pixels
  // right of the point whose colour it keeps.
  s.under_colour = g.POINT(s.cursor_x + s.step, s.cursor_y);
  s.cursor_x += s.step + room_after(code);
  ed.mark_cursor();
}

void blank_cell(Editor& ed) {
  fill_cell(ed);
  ed.state.cursor_x += ed.state.step;
  ed.show_cursor();
}

void step_back(Editor& ed) {
  EditorState& s = ed.state;
  ed.gfx.PSET(s.cursor_x, s.cursor_y, s.under_colour);
  s.cursor_x -= s.step;
  fill_cell(ed);
  ed.show_cursor();
}

}  // namespace zgr
