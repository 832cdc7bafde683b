// circle_tool.h -- the circle tool: size a circle or ellipse around the cursor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/editor.h"

namespace zgr {

// C in drawing mode; ends in drawing mode.
Next circle_tool(Editor& ed);

}  // namespace zgr
