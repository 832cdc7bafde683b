// screen_banks.h -- the five screen banks of F1..F5: the picture on the screen is the current
// bank's, stored into its buffer when the user leaves it. Bound to traps 1..5 at start-up.
#pragma once

#include "core/editor.h"

namespace zgr {

// Stores the screen, without the cursor mark, into the current bank's buffer. Expects the block
// marker already erased while a block is held.
void save_current_bank(Editor& ed);
// Handler of traps 1..5: shows bank 1..5 with the cursor mark, or the block marker while a block
// is held, at the same place.
void switch_bank(Editor& ed, int bank);

}  // namespace zgr
