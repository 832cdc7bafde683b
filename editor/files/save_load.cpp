#include "files/save_load.h"

#include "core/item_frame.h"
#include "core/panel_layout.h"
#include "core/undo_steps.h"
#include "runtime/display_memory.h"
#include "text/font.h"
#include "text/line_input.h"
#include "text/prompts.h"

namespace zgr {

namespace {

// What tells the two dialogues apart.
struct Dialogue {
  int item;         // the item whose frame turns colour 2
  int shift_steps;  // shift_name_left(steps, width)
  int shift_width;
  int colon_x;      // where ":" follows the name
  int label_width;  // the label taken from the name box's frame, rows 5..22
  int field_x;      // start column of the name field
};
constexpr Dialogue kSave{kItemSave, 12, 43, 284, 29, 206};
constexpr Dialogue kLoad{kItemLoad, 4, 48, 301, 46, 224};

// The part of the panel the dialogue draws on: the name box and the room left of it.
constexpr PanelRect kPiece = panel::kDialogueRoom;

// Runs the dialogue up to the name. Returns "" when the user cancelled, with the panel as it
// was before; otherwise the file name, with the picture's top rows back in place of the panel.
std::string ask_file_name(Editor& ed, const Dialogue& d) {
  rt::Graphics& g = ed.gfx;
  draw_item_frame(ed, d.item, 2);
  rt::ImageBuffer panel_piece{rt::ImageBuffer::bytes_for(kPiece.width(), kPiece.height())};
  g.GET(kPiece.left, kPiece.top, kPiece.right, kPiece.bottom, panel_piece);
  shift_name_left(ed, d.shift_steps, d.shift_width);
  draw_text(ed, d.colon_x, panel::kTextRow, 0, 2, ":");

  // The label slides left to column 173 and the box grows behind it, black inside, with its
  // top and bottom edges in colour 3.
  const PanelRect& frame = panel::kNameBoxFrame;
  g.GET(frame.left, kPiece.top, frame.left + d.label_width - 1, kPiece.bottom, ed.strip_a);
  for (int x = frame.left; x >= kPiece.left; --x) {
    g.PUT(x, kPiece.top, ed.strip_a, rt::PutAction::Pset);
    const int c = x + d.label_width;
    g.LINE(c, panel::kNameBox.top, c, panel::kNameBox.bottom, 0);
    g.PSET(c, frame.top, 3);
    g.PSET(c, frame.bottom, 3);
    g.PSET(c, kPiece.bottom, 0);
    ed.rt.clock.DELAY(0.01);
  }

  const std::string typed = read_text_line(ed, d.field_x);
  if (typed.empty()) {
    g.PUT(kPiece.left, kPiece.top, panel_piece, rt::PutAction::Pset);
    draw_item_frame(ed, d.item, 3);
    return {};
  }
  g.PUT(0, 0, ed.saved_strip, rt::PutAction::Pset);
  return picture_file_name(typed);
}

}  // namespace

std::string picture_file_name(const std::string& typed) {
  if (typed.find('.') != std::string::npos) return typed;
  return typed + ".zgr";
}

Next save_picture(Editor& ed) {
  const std::string name = ask_file_name(ed, kSave);
  if (name.empty()) return Next::MenuLoop;
  EditorState& s = ed.state;
  // The file holds the picture alone: the cursor point gets its own colour back first.
  ed.gfx.PSET(s.cursor_x, s.cursor_y, s.under_colour);
  record_screen(ed);
  const unsigned long failures_before = ed.rt.failures.raised_count();
  ed.rt.files.BSAVE(name, 0, rt::kDisplayBytes);
  if (ed.rt.failures.raised_count() == failures_before) mark_saved(ed);
  return Next::Drawing;
}

Next load_picture(Editor& ed) {
  const std::string name = ask_file_name(ed, kLoad);
  if (name.empty()) return Next::MenuLoop;
  EditorState& s = ed.state;
  // The mark comes off first: a file too short to reach the cursor point leaves that point as
  // the picture had it, and under_colour must not read the mark's colour as the picture's.
  const int mark = ed.gfx.POINT(s.cursor_x, s.cursor_y);
  ed.gfx.PSET(s.cursor_x, s.cursor_y, s.under_colour);
  const unsigned long failures_before = ed.rt.failures.raised_count();
  ed.rt.files.BLOAD(name, 0);
  // After a failed load the old picture is still there, and so is the colour under its mark.
  if (ed.rt.failures.raised_count() == failures_before) {
    s.under_colour = ed.gfx.POINT(s.cursor_x, s.cursor_y);
    record_screen(ed);  // a load is a step, and the picture as the file holds it
    mark_saved(ed);
  } else {
    ed.gfx.PSET(s.cursor_x, s.cursor_y, mark);
  }
  return Next::Drawing;
}

}  // namespace zgr
