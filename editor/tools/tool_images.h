// tool_images.h -- the GETs and PUTs of the shape and block tools: the block's rectangle on the
// screen and a GET that leaves its buffer unusable when it fails. Used by editor/tools only.
#pragma once

#include "core/editor.h"

namespace zgr {

// GET that, when it fails (a rectangle off the screen), marks the buffer as too big for any PUT.
// The PUTs that rely on it then fail as well, instead of writing what an earlier GET left there.
void get_or_spoil(Editor& ed, int x1, int y1, int x2, int y2, rt::ImageBuffer& buffer);

// The block's rectangle: columns cursor_x .. cursor_x + block.dx, rows top .. cursor_y.
inline int block_top(const Editor& ed) {
  return ed.state.cursor_y - ed.block.dy;
}
void get_block_rect(Editor& ed, rt::ImageBuffer& buffer);
// PUT with the top-left corner at (cursor_x, block_top).
void put_block_rect(Editor& ed, const rt::ImageBuffer& buffer, rt::PutAction action);

// Draws or erases the block marker (the picture XOR the inverted block in work_image).
inline void toggle_block_marker(Editor& ed) {
  put_block_rect(ed, ed.work_image, rt::PutAction::Xor);
}

}  // namespace zgr
