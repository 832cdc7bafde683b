// circle_tool.h -- the circle tool (C in drawing mode): a circle or ellipse about the cursor,
// sized with the arrows over the picture held aside. Started by Editor::run.
#pragma once

#include "core/editor.h"

namespace zgr {

// Up/Down change circle_radius, Left/Right circle_aspect, by step and step * 0.05; Esc restores
// the picture, any other key keeps the circle. Ends in drawing mode.
Next circle_tool(Editor& ed);

}  // namespace zgr
