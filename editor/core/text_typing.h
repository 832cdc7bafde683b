// text_typing.h -- text mode: typing glyphs onto the picture at the cursor, blanking character
// cells, stepping back. Called from the drawing loop's key table while text_mode is on.
#pragma once

#include <cstdint>

#include "core/editor.h"

namespace zgr {

// A character with a code above 32: its glyph in draw_colour with the pen at the cursor, then
// the cursor advances by step, plus the extra room of the wide letters.
void type_character(Editor& ed, std::uint8_t code);
// Space: blanks the cell at the cursor and advances by step.
void blank_cell(Editor& ed);
// Backspace: goes back by step and blanks the cell there.
void step_back(Editor& ed);

}  // namespace zgr
