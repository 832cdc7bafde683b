// line_input.h -- the one-line text field with a caret that the Save and Load dialogues type
// their file names into, glyph by glyph on the panel's black name field.
#pragma once

#include <string>

#include "core/editor.h"

namespace zgr {

// Reads a line typed at base row 17 from column x0: codes 33..128 while the next character
// starts left of column 308, Backspace, Enter. Returns the text as typed, or "" on Esc; leaves
// last_key empty. The caret stays on the screen for the caller to cover.
std::string read_text_line(Editor& ed, int x0);

}  // namespace zgr
