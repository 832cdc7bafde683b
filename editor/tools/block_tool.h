// block_tool.h -- the block tool (B in drawing mode): select a rectangle at the cursor, take it,
// then move it and stamp it with one of five PUT actions. Started by Editor::run.
#pragma once

#include "core/editor.h"

namespace zgr {

// Runs both stages; block.taken is true exactly while the block is being moved. Ends in drawing
// mode, the cursor at the block's last bottom-left corner.
Next block_tool(Editor& ed);

}  // namespace zgr
