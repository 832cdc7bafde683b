// font.h -- the vector font: loading zgr.typ into glyph_table and drawing texts with it.
// load_font runs once at start-up; draw_text is the one way the editor writes its own texts.
#pragma once

#include <string_view>

#include "core/editor.h"

namespace zgr {

// Reads the 255 glyph fields of zgr.typ (found by data_file_path) into glyph_table.
void load_font(Editor& ed);
// Plots (x,y) in start_colour, then draws each character's glyph in glyph_colour (a space, or
// any code up to 32, is a pen move of 4 pixels). text is CP866.
void draw_text(Editor& ed, int x, int y, int start_colour, int glyph_colour, std::string_view text);

}  // namespace zgr
