// undo_steps.h -- undo and redo as the user sees them: where a command begins and ends, what the
// picture is at that moment, and Ctrl+Z / Ctrl+Y in drawing mode and menu mode. The modes, the
// tools and the file commands call these; each bank's steps are kept in its UndoHistory.
//
// One step is one command: a fill, a line (from its first Space to its second), a circle, a
// stamp, a clear, a load, a typed character, a stroke from pen down to pen up. The picture of a
// step is what a save would write: the cursor point in its own colour, without mark or marker.
#pragma once

#include <optional>

#include "core/editor.h"

namespace zgr {

enum class UndoWay { Back, Forward };

// Ctrl+Z goes back, Ctrl+Y and Ctrl+Shift+Z forward; nullopt for any other key in last_key.
std::optional<UndoWay> undo_key(const Editor& ed);

// Start-up: bank 1 starts from the first picture (its rows 0..29 waiting in saved_strip under the
// panel), banks 2..5 from the blank screens they hold.
void start_histories(Editor& ed);

// In drawing mode, at a command boundary: what changed since the last step becomes one.
void mark_step(Editor& ed);
// Where the screen holds exactly the picture (a stamp with the marker off, a bank being left, a
// file written or read): what changed becomes a step.
void record_screen(Editor& ed);
// Drawing mode, before each poll: whether the picture has moved on from its last step.
void note_open_changes(Editor& ed);

// The pen switch (Enter, keypad 5) as a step boundary: a stroke is one step from pen down to pen
// up, the point the pen goes up on included.
void switch_pen_step(Editor& ed);

// Ctrl+Z or Ctrl+Y: the current bank's picture one step back or forward, the cursor mark, the
// colour under it and the pending line as if that picture had been drawn.
void undo_in_drawing(Editor& ed, UndoWay way);
// The same in menu mode: the picture's rows 0..29 go to saved_strip, under the panel.
void undo_in_menu(Editor& ed, UndoWay way);

// The current bank's picture is now in a file.
void mark_saved(Editor& ed);
// The bank has changes since its last save or load.
bool bank_unsaved(const Editor& ed, int bank);

}  // namespace zgr
