// drawing_mode.h -- drawing mode: its key loop, trap window and the commands of ordinary keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/editor.h"

namespace zgr {

// The single way into drawing mode: binds the moves and choosers, marks the cursor and runs the
// drawing loop until a key hands control elsewhere.
Next enter_drawing_mode(Editor& ed);

}  // namespace zgr
