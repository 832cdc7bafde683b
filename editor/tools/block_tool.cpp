#include "tools/block_tool.h"

#include "core/undo_steps.h"
#include "runtime/key_texts.h"
#include "tools/mirroring.h"
#include "tools/tool_images.h"

namespace zgr {

namespace {

using rt::PutAction;

// The traps each stage's window serves, in order. F1..F5 wait during selection.
constexpr int kSelectTraps[] = {trap::kUp,   trap::kLeft, trap::kRight,
                                trap::kDown, trap::kCtrl, trap::kAlt};
constexpr int kMoveTraps[] = {
    trap::kUp, trap::kLeft, trap::kRight, trap::kDown, trap::kCtrl, trap::kAlt, 1, 2, 3, 4, 5};

// The rectangle shows its pixels inverted; work_image keeps them as they were.
void highlight(Editor& ed) {
  get_block_rect(ed, ed.work_image);
  put_block_rect(ed, ed.work_image, PutAction::Preset);
}

// Selection: Up and Right grow the rectangle away from the cursor corner, Left and Down shrink
// it. At a limit nothing is redrawn; past one, the size is clamped to the screen or to 1.
void resize(Editor& ed, int key) {
  ed.set_traps(kSelectTraps, rt::TrapState::Stop);
  const EditorState& s = ed.state;
  int& dx = ed.block.dx;
  int& dy = ed.block.dy;
  const bool at_limit =
      (key == trap::kUp && s.cursor_y - dy == 0) || (key == trap::kLeft && dx == 1) ||
      (key == trap::kRight && s.cursor_x + dx == 319) || (key == trap::kDown && dy == 1);
  if (at_limit) return;
  put_block_rect(ed, ed.work_image, PutAction::Pset);
  switch (key) {
    case trap::kUp:
      dy += s.step;
      if (s.cursor_y - dy < 0) dy = s.cursor_y;
      break;
    case trap::kLeft:
      dx -= s.step;
      if (dx < 1) dx = 1;
      break;
    case trap::kRight:
      dx += s.step;
      if (s.cursor_x + dx > 319) dx = 319 - s.cursor_x;
      break;
    case trap::kDown:
      dy -= s.step;
      if (dy < 1) dy = 1;
      break;
  }
  highlight(ed);
}

// Move stage: the cursor point is the block's bottom-left corner and moves with it.
void move_block(Editor& ed, int key) {
  ed.set_traps(kMoveTraps, rt::TrapState::Stop);
  EditorState& s = ed.state;
  const int dx = ed.block.dx;
  const int dy = ed.block.dy;
  const bool at_limit =
      (key == trap::kUp && s.cursor_y - dy == 0) || (key == trap::kLeft && s.cursor_x == 0) ||
      (key == trap::kRight && s.cursor_x + dx == 319) || (key == trap::kDown && s.cursor_y == 199);
  if (at_limit) return;
  toggle_block_marker(ed);
  switch (key) {
    case trap::kUp:
      s.cursor_y -= s.step;
      if (s.cursor_y - dy < 0) s.cursor_y = dy;
      break;
    case trap::kLeft:
      s.cursor_x -= s.step;
      if (s.cursor_x < 0) s.cursor_x = 0;
      break;
    case trap::kRight:
      s.cursor_x += s.step;
      if (s.cursor_x + dx > 319) s.cursor_x = 319 - dx;
      break;
    case trap::kDown:
      s.cursor_y += s.step;
      if (s.cursor_y > 199) s.cursor_y = 199;
      break;
  }
  toggle_block_marker(ed);
}

void bind_arrows(Editor& ed, void (*handler)(Editor&, int)) {
  for (int t : {trap::kUp, trap::kLeft, trap::kRight, trap::kDown})
    ed.rt.keys.bind(t, [&ed, handler, t] { handler(ed, t); });
}

// After this the screen shows the marker over the picture and block_image holds the block.
void take_block(Editor& ed) {
  get_block_rect(ed, ed.work_image);  // the highlighted, inverted pixels
  put_block_rect(ed, ed.work_image, PutAction::Preset);
  get_block_rect(ed, ed.block_image);
  toggle_block_marker(ed);
}

// Returns false when Esc ended the selection (the picture as it was).
bool select_rectangle(Editor& ed) {
  bind_arrows(ed, resize);
  EditorState& s = ed.state;
  ed.gfx.PSET(s.cursor_x, s.cursor_y, s.under_colour);
  ed.block.dx = 1;
  ed.block.dy = 1;
  highlight(ed);
  LoopName name(ed, "block-select");
  for (;;) {
    ed.poll_key();
    ed.trap_window(kSelectTraps);
    if (s.last_key == rt::key::kEsc) {
      put_block_rect(ed, ed.work_image, PutAction::Pset);
      return false;
    }
    if (s.last_key == rt::key::kEnter) return true;
  }
}

struct Stamp {
  char key;
  PutAction action;
};
constexpr Stamp kStamps[] = {{'p', PutAction::Pset},
                             {'o', PutAction::Or},
                             {'r', PutAction::Preset},
                             {'a', PutAction::And},
                             {'x', PutAction::Xor}};

void move_and_stamp(Editor& ed) {
  ed.block.taken = true;
  bind_arrows(ed, move_block);
  EditorState& s = ed.state;
  LoopName name(ed, "block-move");
  for (;;) {
    ed.poll_key();
    ed.trap_window(kMoveTraps);
    const std::string& key = s.last_key;
    if (key.empty()) continue;
    if (key == rt::key::kEsc) {
      toggle_block_marker(ed);
      ed.block.taken = false;
      s.under_colour = ed.gfx.POINT(s.cursor_x, s.cursor_y);
      return;
    }
    for (const Stamp& stamp : kStamps) {
      if (!rt::key::is_letter(key, stamp.key)) continue;
      toggle_block_marker(ed);
      put_block_rect(ed, ed.block_image, stamp.action);
      record_screen(ed);  // each stamp is a step of its own
      toggle_block_marker(ed);
    }
    if (rt::key::is_letter(key, 'v')) mirror_vertical(ed);
    if (rt::key::is_letter(key, 'h')) mirror_horizontal(ed);
  }
}

}  // namespace

Next block_tool(Editor& ed) {
  if (select_rectangle(ed)) {
    take_block(ed);
    move_and_stamp(ed);
  }
  return Next::Drawing;
}

}  // namespace zgr
