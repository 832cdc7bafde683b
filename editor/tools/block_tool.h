// block_tool.h -- the block tool: select a rectangle, take it, move and stamp it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/editor.h"

namespace zgr {

// B in drawing mode; ends in drawing mode.
Next block_tool(Editor& ed);

}  // namespace zgr
