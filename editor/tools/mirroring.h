// mirroring.h -- V and H of the block tool's move stage: the held block turned upside down or
// left to right in place, using the screen as scratch. Called by the block tool.
#pragma once

#include "core/editor.h"

namespace zgr {

// Both expect the block marker drawn and leave it drawn at the same place, with block_image and
// work_image (the block inverted) mirrored and the picture as it was.
void mirror_vertical(Editor& ed);
void mirror_horizontal(Editor& ed);

}  // namespace zgr
