// paint_menu.h -- the paint menu: choosing the fill and the border colour.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/editor.h"

namespace zgr {

// Enter on item 4 of the menu; ends in drawing mode.
Next open_paint_menu(Editor& ed);

}  // namespace zgr
