// menu.h -- the menu panel: showing and hiding it, the menu loop, the slider glide, quitting.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/editor.h"

namespace zgr {

// Esc in drawing mode: takes the picture's top rows aside and shows the panel; then open_menu.
Next show_panel(Editor& ed);
// Binds Left and Right to the slider, draws the frame of item 5 and runs the menu loop.
Next open_menu(Editor& ed);
Next menu_loop(Editor& ed);
void previous_item(Editor& ed);
void next_item(Editor& ed);
// Trap 20 (Ctrl+Q): ends the program at once.
[[noreturn]] void quit_now(Editor& ed);

}  // namespace zgr
