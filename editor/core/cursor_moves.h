// cursor_moves.h -- the eight cursor moves and the pen switch, run as trap handlers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/editor.h"

namespace zgr {

// Binds traps 11..18 to the moves and trap 19 to the pen switch.
void bind_cursor_moves(Editor& ed);
// Removes the mark and puts back, or paints, the point being left.
void leave_point(Editor& ed);

}  // namespace zgr
