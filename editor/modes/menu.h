// menu.h -- the menu panel: showing and hiding it, the menu loop, the slider glide, quitting.
// Entered through Editor::run; the paint menu reuses the glide and the trap window.
#pragma once

#include "core/editor.h"
#include "core/item_frame.h"

namespace zgr {

// Esc in drawing mode: takes the picture's top rows aside and shows the panel; then open_menu.
Next show_panel(Editor& ed);
// Binds Left and Right to the slider, draws the frame of item 5 and runs the menu loop.
Next open_menu(Editor& ed);
// Left and Right glide the slider (previous_item, next_item): the menu's and the paint menu's.
void bind_slider_keys(Editor& ed);
Next menu_loop(Editor& ed);
// Traps 12 and 13 in menu mode: glide the slider one item and name it.
void previous_item(Editor& ed);
void next_item(Editor& ed);
// Trap 20 (Ctrl+Q): ends the program at once.
[[noreturn]] void quit_now(Editor& ed);

}  // namespace zgr
