// text_typing.h -- text mode: typing glyphs at the cursor, blanking cells, stepping back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/editor.h"

namespace zgr {

// A character with a code above 32 typed at the cursor.
void type_character(Editor& ed, std::uint8_t code);
// Space in text mode.
void blank_cell(Editor& ed);
// Backspace in text mode.
void step_back(Editor& ed);

}  // namespace zgr
