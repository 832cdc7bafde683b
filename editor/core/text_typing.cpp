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

// The wide letters take extra room, in pixels before and after the glyph.
struct WideLetter {
  std::uint8_t code;  // CP866
  int before, after;
};
constexpr WideLetter kWideLetters[] = {
    {132, 1, 0},  // Д
    {134, 1, 1},  // Ж
    {148, 1, 1},  // Ф
    {152, 0, 2},  // Ш
    {153, 0, 2},  // Щ
    {155, 0, 1},  // Ы
    {158, 0, 2},  // Ю
    {164, 1, 0},  // д
    {166, 0, 2},  // ж
    {228, 1, 1},  // ф
    {232, 0, 2},  // ш
    {233, 0, 2},  // щ
    {235, 0, 1},  // ы
    {238, 0, 2},  // ю
};

WideLetter room_of(std::uint8_t code) {
  for (const WideLetter& letter : kWideLetters)
    if (letter.code == code) return letter;
  return {code, 0, 0};
}

}  // namespace

void type_character(Editor& ed, std::uint8_t code) {
  EditorState& s = ed.state;
  rt::Graphics& g = ed.gfx;
  g.PSET(s.cursor_x, s.cursor_y, s.under_colour);
  const WideLetter room = room_of(code);
  s.cursor_x += room.before;
  g.PSET(s.cursor_x, s.cursor_y, 0);  // places the pen
  g.DRAW("c" + std::to_string(s.draw_colour));
  g.DRAW(ed.glyph_table[code]);
  // Read before the extra room is added: for the wide letters the mark lands 1 or 2 pixels
  // right of the point whose colour it keeps.
  s.under_colour = g.POINT(s.cursor_x + s.step, s.cursor_y);
  s.cursor_x += s.step + room.after;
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
