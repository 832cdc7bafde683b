// startup.h -- the start-up sequence: screen, banks, error handler, font, panel, glide.
// Run once by Editor::run before menu mode.
#pragma once

#include "core/editor.h"

namespace zgr {

// Runs once when the program starts; menu mode follows (Editor::run opens it).
void start_up(Editor& ed);

// Fills menu_names with the item names of the main panel and of the paint page.
void fill_menu_names(Editor& ed);

}  // namespace zgr
