// drawing_mode.h -- drawing mode: its key loop, trap window and the commands of ordinary keys.
// Entered through Editor::run whenever a mode, command or tool hands over Next::Drawing.
#pragma once

#include "core/editor.h"

namespace zgr {

// The single way into drawing mode: binds the moves and choosers, marks the cursor and runs the
// drawing loop until a key hands control elsewhere.
Next enter_drawing_mode(Editor& ed);

// Commands of ordinary keys in drawing mode (rows of the drawing loop's key table).
void fill_at_cursor(Editor& ed);  // P
void repeat_circle(Editor& ed);   // X
void line_point(Editor& ed);      // Space without text mode
void cancel_line(Editor& ed);     // "-"

}  // namespace zgr
