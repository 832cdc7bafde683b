// help_page.h -- the help page of menu item 6: the editor's keys in two columns on a magenta
// page below the panel, until Esc. Called from the menu loop, which it returns into.
#pragma once

#include "core/editor.h"

namespace zgr {

// Frames item 6, keeps the picture below the panel in work_image, draws the page, waits for
// Esc and puts the picture back. last_key keeps the Enter that opened the page.
void show_help_page(Editor& ed);

}  // namespace zgr
