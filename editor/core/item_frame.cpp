/*
 * Outlines one panel item; item 5 spans columns 101 to 121.
 */
#include "core/item_frame.h"

namespace zgr {

void draw_item_frame(Editor& ed, int item, int colour) {
  const int x = item_frame_left(item);
  ed.gfx.LINE(x, 5, x + 20, 21, colour, rt::LineStyle::Box);
}

}  // namespace zgr
