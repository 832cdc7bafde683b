#include "modes/drawing_mode.h"

#include "core/cursor_moves.h"
#include "core/text_typing.h"
#include "core/undo_steps.h"
#include "modes/menu.h"
#include "runtime/key_texts.h"
#include "text/choosers.h"

namespace zgr {

namespace {

// Acts on the key of one pass. Returns true with `next` set when the key hands control over.
bool act_on_key(Editor& ed, Next& next) {
  EditorState& s = ed.state;
  const std::string key = s.last_key;  // as polled, whatever the commands below do to last_key
  // Extended keys come as NUL and a scan code; their code is 0 and they match no row.
  const auto code = static_cast<std::uint8_t>(key[0]);
  const bool single = key.size() == 1;
  const bool text = s.text_mode;

  if (const std::optional<UndoWay> way = undo_key(ed)) {
    undo_in_drawing(ed, *way);
    return false;
  }
  // Each key is one step, except that a line's second Space joins its first, and the pen
  // switch (Enter, as keypad 5) makes its own: a stroke is one step from pen down to pen up.
  const auto line_goes_on = [&] { return !text && key == rt::key::kSpace && s.line_pending; };
  if (key != rt::key::kEnter && !line_goes_on()) mark_step(ed);

  if (key == rt::key::kEnter) switch_pen_step(ed);  // Enter does what keypad 5 does
  if (key == rt::key::kEsc) {
    next = show_panel(ed);
    return true;
  }
  if (text && single && code > 32) type_character(ed, code);
  if (text && key == rt::key::kSpace) blank_cell(ed);
  if (!text && rt::key::is_letter(key, 'p')) fill_at_cursor(ed);
  if (!text && rt::key::is_letter(key, 'b')) {
    next = Next::BlockTool;
    return true;
  }
  if (!text && rt::key::is_letter(key, 'c')) {
    next = Next::CircleTool;
    return true;
  }
  if (!text && rt::key::is_letter(key, 'x')) repeat_circle(ed);
  if (text && key == rt::key::kBackspace) step_back(ed);
  if (!text && key == rt::key::kSpace) line_point(ed);
  if (single && code == '-') cancel_line(ed);
  if (key != rt::key::kEnter && !line_goes_on()) mark_step(ed);
  return false;
}

}  // namespace

Next enter_drawing_mode(Editor& ed) {
  bind_cursor_moves(ed);
  ed.rt.keys.bind(trap::kCtrl, [&ed] { colour_chooser(ed); });
  ed.rt.keys.bind(trap::kAlt, [&ed] { step_chooser(ed); });
  mark_step(ed);  // what the command or tool that ended here changed
  ed.mark_cursor();

  LoopName name(ed, "drawing");
  for (;;) {
    note_open_changes(ed);
    ed.poll_key();
    ed.enable_editor_keys();
    ed.hold_editor_keys();
    if (ed.state.last_key.empty()) continue;
    Next next;
    if (act_on_key(ed, next)) return next;
  }
}

void fill_at_cursor(Editor& ed) {
  EditorState& s = ed.state;
  ed.gfx.PSET(s.cursor_x, s.cursor_y, s.under_colour);
  const int border = s.border_choice - 1;
  if (s.fill_choice == 5)
    ed.gfx.PAINT(s.cursor_x, s.cursor_y, ed.tile_red_blue, border);
  else if (s.fill_choice == 6)
    ed.gfx.PAINT(s.cursor_x, s.cursor_y, ed.tile_red_white, border);
  else
    ed.gfx.PAINT(s.cursor_x, s.cursor_y, s.fill_choice - 1, border);
  s.under_colour = ed.gfx.POINT(s.cursor_x, s.cursor_y);
}

void repeat_circle(Editor& ed) {
  const EditorState& s = ed.state;
  ed.gfx.CIRCLE(s.cursor_x, s.cursor_y, s.circle_radius, s.draw_colour, s.circle_aspect);
}

void line_point(Editor& ed) {
  EditorState& s = ed.state;
  if (!s.line_pending) {
    s.line_start_x = s.cursor_x;
    s.line_start_y = s.cursor_y;
    s.line_start_colour = s.under_colour;
    s.line_pending = true;
    // The start point keeps the mark's colour as a visible dot once the cursor moves on.
    s.under_colour = s.under_colour < 3 ? 3 : 0;
  } else {
    ed.gfx.LINE(s.line_start_x, s.line_start_y, s.cursor_x, s.cursor_y, s.draw_colour);
    s.line_pending = false;
    s.under_colour = s.draw_colour;
  }
}

void cancel_line(Editor& ed) {
  EditorState& s = ed.state;
  s.line_pending = false;
  ed.gfx.PSET(s.line_start_x, s.line_start_y, s.line_start_colour);
}

}  // namespace zgr
