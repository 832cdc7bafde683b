#include "core/cursor_moves.h"

#include "core/undo_steps.h"

namespace zgr {

void leave_point(Editor& ed) {
  EditorState& s = ed.state;
  if (s.pen_down) s.under_colour = s.draw_colour;
  ed.gfx.PSET(s.cursor_x, s.cursor_y, s.under_colour);
}

void move_cursor(Editor& ed, int dx, int dy) {
  EditorState& s = ed.state;
  ed.hold_editor_keys();
  leave_point(ed);
  // Each axis is clamped only on the side it moves to: a cursor that typing carried past one
  // edge comes back from the other side a step at a time.
  if (dy != 0) {
    s.cursor_y += dy * s.step;
    if (dy < 0 && s.cursor_y < 0) s.cursor_y = 0;
    if (dy > 0 && s.cursor_y > 199) s.cursor_y = 199;
  }
  if (dx != 0) {
    s.cursor_x += dx * s.step;
    if (dx < 0 && s.cursor_x < 0) s.cursor_x = 0;
    if (dx > 0 && s.cursor_x > 319) s.cursor_x = 319;
  }
  ed.show_cursor();
}

void switch_pen(Editor& ed) {
  ed.state.pen_down = !ed.state.pen_down;
  ed.state.under_colour = ed.state.draw_colour;
}

void bind_cursor_moves(Editor& ed) {
  struct Move {
    int trap, dx, dy;
  };
  static constexpr Move kMoves[] = {
      {trap::kUp, 0, -1},    {trap::kLeft, -1, 0}, {trap::kRight, 1, 0}, {trap::kDown, 0, 1},
      {trap::kHome, -1, -1}, {trap::kEnd, -1, 1},  {trap::kPgUp, 1, -1}, {trap::kPgDn, 1, 1}};
  for (const Move& m : kMoves) ed.rt.keys.bind(m.trap, [&ed, m] { move_cursor(ed, m.dx, m.dy); });
  ed.rt.keys.bind(trap::kKeypad5, [&ed] { switch_pen_step(ed); });
}

}  // namespace zgr
