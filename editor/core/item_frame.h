// item_frame.h -- the frames of the panel's seven items, which the menu, the paint menu, the
// prompts, the help page and Save and Load draw to show which command runs.
#pragma once

#include "core/editor.h"

namespace zgr {

// Left edge of the item frame of item m (1..7); the frame is 21 x 17 pixels from (x, 5).
constexpr int item_frame_left(int item) {
  return 24 * (item - 1) + 5;
}
// Draws the outline of item m's frame in a colour (3 at rest, 2 while its command runs).
void draw_item_frame(Editor& ed, int item, int colour);

}  // namespace zgr
