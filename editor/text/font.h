// font.h -- the vector font: drawing texts with the glyph_table that load_font (data_files.h)
// fills at start-up; draw_text is the one way the editor writes its own texts.
#pragma once

#include <string_view>

#include "core/editor.h"

namespace zgr {

// Plots (x,y) in start_colour, then draws each character's glyph in glyph_colour (a space, or
// any code up to 32, is a pen move of 4 pixels). text is CP866.
void draw_text(Editor& ed, int x, int y, int start_colour, int glyph_colour, std::string_view text);

}  // namespace zgr
