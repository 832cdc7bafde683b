// paint_menu.h -- the paint menu, the panel's second page: what the fill command fills with
// (fill_choice) and the colour that stops a fill (border_choice). Run from the menu loop.
#pragma once

#include "core/editor.h"

namespace zgr {

// Enter on item 4 ("Краски"). The first opening of a run builds the page by an animation out of
// the item-4 icon and keeps it in paint_strip (PaintMenuState); later ones put it back at once.
// Enter on items 1..6 chooses the fill, on item 7 steps the border colour; Enter on 1..6 and Esc
// end in drawing mode with the picture's top rows back.
Next open_paint_menu(Editor& ed);

}  // namespace zgr
