/*
 * Turns the live screen and editor state into steps of the current bank's UndoHistory, and puts a
 * stepped-to picture back. Recording in drawing mode copies the screen into a shared scratch
 * screen, swaps the cursor mark for the colour beneath it and lets the history work out the
 * difference. start_histories has to run first, or a bank's first recording would only set its
 * base picture and make no step. Going back or forward also restores the pending line.
 */
#include "core/undo_steps.h"

#include <cstring>

#include "core/cursor_moves.h"
#include "runtime/key_texts.h"

namespace zgr {

namespace {

constexpr int kPanelRows = 30;
// Four pixels share a byte, so a 320-pixel row takes 80 bytes.
constexpr int kRowBytes = rt::kScreenWidth / 4;

bool valid_bank(int bank) {
  return bank >= 1 && bank <= 5;
}

UndoHistory* current_history(Editor& ed) {
  const int bank = ed.state.current_bank;
  return valid_bank(bank) ? &ed.history.bank[bank] : nullptr;
}

PendingLine line_of(const EditorState& s) {
  return {s.line_pending, s.line_start_x, s.line_start_y, s.line_start_colour};
}

void set_line(EditorState& s, const PendingLine& line) {
  s.line_pending = line.pending;
  s.line_start_x = line.x;
  s.line_start_y = line.y;
  s.line_start_colour = line.colour;
}

// The cursor point gets the colour it will have once the cursor leaves it with the pen up.
void put_own_colour(const EditorState& s, rt::DisplayMemory& picture) {
  if (rt::on_screen(s.cursor_x, s.cursor_y) && s.under_colour >= 0)
    rt::write_pixel(picture, s.cursor_x, s.cursor_y, s.under_colour);
}

// The picture as drawing mode has it, into the scratch screen.
const rt::DisplayMemory& drawing_picture(Editor& ed) {
  // The returned reference is to the shared scratch screen, so the next call overwrites it.
  rt::DisplayMemory& picture = ed.history.scratch;
  picture = ed.rt.screen;
  put_own_colour(ed.state, picture);
  return picture;
}

bool go(UndoHistory& history, UndoWay way) {
  return way == UndoWay::Back ? history.undo() : history.redo();
}

}  // namespace

std::optional<UndoWay> undo_key(const Editor& ed) {
  const std::string& key = ed.state.last_key;
  if (key == rt::key::kCtrlY) return UndoWay::Forward;
  if (key != rt::key::kCtrlZ) return std::nullopt;
  const bool shift = ed.rt.keys.last_key_shift() & (rt::shift::kLeftShift | rt::shift::kRightShift);
  return shift ? UndoWay::Forward : UndoWay::Back;
}

void start_histories(Editor& ed) {
  rt::DisplayMemory& first = ed.history.scratch;
  first = ed.rt.screen;
  for (int y = 0; y < kPanelRows; ++y)
    std::memcpy(first.data() + rt::pixel_byte_offset(0, y),
                ed.saved_strip.data() + 4 + y * kRowBytes, kRowBytes);
  put_own_colour(ed.state, first);
  const PendingLine line = line_of(ed.state);
  ed.history.bank[1].start(first, line);
  // Each pass overwrites the 200 visible rows, 16000 bytes; the bytes outside them stay as copied
  // from the screen.
  for (int bank = 2; bank <= 5; ++bank) {
    for (int y = 0; y < rt::kScreenHeight; ++y)
      std::memcpy(first.data() + rt::pixel_byte_offset(0, y),
                  ed.bank_image[bank].data() + 4 + y * kRowBytes, kRowBytes);
    ed.history.bank[bank].start(first, line);
  }
  ed.history.open_changes = false;
}

void mark_step(Editor& ed) {
  if (UndoHistory* history = current_history(ed))
    history->record(drawing_picture(ed), line_of(ed.state));
  ed.history.open_changes = false;
}

void record_screen(Editor& ed) {
  // The screen is taken unaltered, so the cursor mark must already be off it.
  if (UndoHistory* history = current_history(ed)) history->record(ed.rt.screen, line_of(ed.state));
  ed.history.open_changes = false;
}

void note_open_changes(Editor& ed) {
  const UndoHistory* history = current_history(ed);
  // This only compares and records nothing, so a stroke under way stays one step.
  ed.history.open_changes = history && history->started() && history->differs(drawing_picture(ed));
}

void switch_pen_step(Editor& ed) {
  // When the pen goes down, this call closes off earlier changes; when it goes up, the second call
  // records the whole stroke.
  if (!ed.state.pen_down) mark_step(ed);
  switch_pen(ed);
  if (!ed.state.pen_down) mark_step(ed);
}

void undo_in_drawing(Editor& ed, UndoWay way) {
  UndoHistory* history = current_history(ed);
  if (!history) return;
  mark_step(ed);  // a stroke or line under way becomes a step first
  // If mark_step just made a step, the redo steps are gone and Forward stops here.
  if (!go(*history, way)) return;
  ed.rt.screen = history->picture();
  set_line(ed.state, history->line());
  ed.show_cursor();
}

void undo_in_menu(Editor& ed, UndoWay way) {
  UndoHistory* history = current_history(ed);
  // There is no mark_step here, because the screen's top rows hold the panel and would be recorded
  // as picture.
  if (!history || !go(*history, way)) return;
  EditorState& s = ed.state;
  set_line(s, history->line());
  // The picture with the mark drawing mode left on it, rows 0..29 kept under the panel.
  rt::DisplayMemory& picture = ed.history.scratch;
  picture = history->picture();
  s.under_colour =
      rt::on_screen(s.cursor_x, s.cursor_y) ? rt::read_pixel(picture, s.cursor_x, s.cursor_y) : -1;
  // A point of colour 0 to 2 gets a mark of 3, and colour 3 gets 0; under_colour must be read
  // before this.
  if (rt::on_screen(s.cursor_x, s.cursor_y))
    rt::write_pixel(picture, s.cursor_x, s.cursor_y, s.under_colour < 3 ? 3 : 0);
  for (int y = 0; y < rt::kScreenHeight; ++y) {
    const std::uint8_t* row = picture.data() + rt::pixel_byte_offset(0, y);
    // Row 29 goes to strip byte 4 + 29 * 80 = 2324; row 30 is the first to reach the screen.
    std::uint8_t* to = y < kPanelRows ? ed.saved_strip.data() + 4 + y * kRowBytes
                                      : ed.rt.screen.data() + rt::pixel_byte_offset(0, y);
    std::memcpy(to, row, kRowBytes);
  }
}

void mark_saved(Editor& ed) {
  // Marks the last recorded state, so changes must be recorded before this call.
  if (UndoHistory* history = current_history(ed)) history->mark_saved();
}

bool bank_unsaved(const Editor& ed, int bank) {
  if (!valid_bank(bank)) return false;
  // open_changes describes the current bank alone, so other banks rely on their history.
  return ed.history.bank[bank].unsaved() ||
         (bank == ed.state.current_bank && ed.history.open_changes);
}

}  // namespace zgr
