// prompts.h -- the name box of the menu panel and the yes/no prompts of Clear and Exit.
// Used by the menu, the paint menu and the Save and Load commands.
#pragma once

#include "core/editor.h"

namespace zgr {

// Clears the name box and writes the name of menu_item on page menu_page, centred on 285.
void show_item_name(Editor& ed);
// Slides the right end of the name box left by `steps` pixels with a strip `width` wide.
void shift_name_left(Editor& ed, int steps, int width);
// Enter on items 3 and 7: "(Y/N)?" beside the shifted name; Y clears or ends the program,
// N puts the panel back and re-enters the menu loop.
Next confirm_clear(Editor& ed);
Next confirm_exit(Editor& ed);

}  // namespace zgr
