// cursor_moves.h -- the eight cursor moves and the pen switch, run as trap handlers of drawing
// mode (bound by enter_drawing_mode); leave_point is shared with the tools.
#pragma once

#include "core/editor.h"

namespace zgr {

// Binds traps 11..18 to the moves and trap 19 to the pen switch.
void bind_cursor_moves(Editor& ed);
// Removes the mark and puts back, or paints, the point being left.
void leave_point(Editor& ed);
// One move by (dx, dy) times step, clamped only on the side the move goes to (traps 11..18).
void move_cursor(Editor& ed, int dx, int dy);
// Keypad 5 (trap 19).
void switch_pen(Editor& ed);

}  // namespace zgr
