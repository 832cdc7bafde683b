#include "tools/mirroring.h"

#include <utility>

#include "tools/tool_images.h"

namespace zgr {

namespace {

using rt::PutAction;

// A one-pixel strip of the screen.
struct Line {
  int x1, y1, x2, y2;
};

// Paints the inverted block over the rectangle, swaps the two strips that `strips(i)` names for
// i = 0 .. floor(size / 2), from the outside in, reads the result back into both images and puts
// the picture back. The first strip of a pass is read before either is written.
template <typename Strips>
void mirror(Editor& ed, int size, Strips strips) {
  rt::Graphics& g = ed.gfx;
  const int left = ed.state.cursor_x;
  const int top = block_top(ed);
  toggle_block_marker(ed);
  get_block_rect(ed, ed.picture_save);
  put_block_rect(ed, ed.work_image, PutAction::Pset);
  // 2 * i <= half is i <= floor(half / 2) for negative sizes too (left by a failed start).
  for (int i = 0; 2 * i <= size; ++i) {
    const auto [first, second] = strips(i);
    get_or_spoil(ed, first.x1, first.y1, first.x2, first.y2, ed.strip_a);
    get_or_spoil(ed, second.x1, second.y1, second.x2, second.y2, ed.strip_b);
    g.PUT(second.x1, second.y1, ed.strip_a, PutAction::Pset);
    g.PUT(first.x1, first.y1, ed.strip_b, PutAction::Pset);
  }
  get_block_rect(ed, ed.work_image);
  put_block_rect(ed, ed.work_image, PutAction::Preset);
  get_block_rect(ed, ed.block_image);
  g.PUT(left, top, ed.picture_save, PutAction::Pset);
  toggle_block_marker(ed);
}

}  // namespace

void mirror_vertical(Editor& ed) {
  const int left = ed.state.cursor_x, right = left + ed.block.dx;
  const int top = block_top(ed), bottom = ed.state.cursor_y;
  mirror(ed, ed.block.dy, [&](int i) {
    return std::pair{Line{left, top + i, right, top + i},
                     Line{left, bottom - i, right, bottom - i}};
  });
}

void mirror_horizontal(Editor& ed) {
  const int left = ed.state.cursor_x, right = left + ed.block.dx;
  const int top = block_top(ed), bottom = ed.state.cursor_y;
  mirror(ed, ed.block.dx, [&](int i) {
    return std::pair{Line{right - i, top, right - i, bottom},
                     Line{left + i, top, left + i, bottom}};
  });
}

}  // namespace zgr
