// choosers.h -- the colour chooser (Ctrl) and the step chooser (Alt), run as trap handlers in
// the trap windows of drawing mode and of the block and circle tools.
#pragma once

#include "core/editor.h"

namespace zgr {

// Each shows its question in a cyan box at the top right, waits for an accepted digit or Esc,
// stores the choice, puts the corner back and leaves last_key empty.
void colour_chooser(Editor& ed);
void step_chooser(Editor& ed);

}  // namespace zgr
