#include "tools/screen_banks.h"

#include "core/undo_steps.h"
#include "tools/tool_images.h"

namespace zgr {

namespace {

bool valid_bank(int bank) {
  return bank >= 1 && bank <= 5;
}

}  // namespace

void save_current_bank(Editor& ed) {
  EditorState& s = ed.state;
  if (!ed.block.taken) ed.gfx.PSET(s.cursor_x, s.cursor_y, s.under_colour);
  // Before start-up has set current_bank there is no bank to store into.
  if (valid_bank(s.current_bank)) ed.gfx.GET(0, 0, 319, 199, ed.bank_image[s.current_bank]);
}

void switch_bank(Editor& ed, int bank) {
  if (!valid_bank(bank)) return;
  // A window that serves F1..F5 has already switched the arrows, Ctrl and Alt ON. Should a step
  // below fail (a held block's rectangle off the screen), the error box's key poll would serve
  // them inside the error handler, and a second failure there ends the program.
  ed.hold_editor_keys();
  EditorState& s = ed.state;
  if (ed.block.taken) toggle_block_marker(ed);
  save_current_bank(ed);
  record_screen(ed);  // the bank left: its picture, without mark or marker, is on the screen
  s.current_bank = bank;
  ed.gfx.PUT(0, 0, ed.bank_image[bank], rt::PutAction::Pset);
  s.under_colour = ed.gfx.POINT(s.cursor_x, s.cursor_y);
  if (ed.block.taken)
    toggle_block_marker(ed);
  else
    ed.mark_cursor();
}

}  // namespace zgr
