/*
 * Gives the modes their shared cursor mark, trap windows and key polling. The colour under the
 * cursor is kept in state, so that leave_point can put it back before a move. Editor and menu
 * windows run the same helper over their own trap lists.
 */
#include "core/editor.h"

#include "core/data_files.h"

namespace zgr {

namespace {

// The drawing-mode traps in the order the trap window serves them.
constexpr int kEditorTrapOrder[] = {trap::kUp,
                                    trap::kLeft,
                                    trap::kRight,
                                    trap::kDown,
                                    trap::kHome,
                                    trap::kEnd,
                                    trap::kPgUp,
                                    trap::kPgDn,
                                    trap::kKeypad5,
                                    trap::kCtrlQ,
                                    trap::kCtrl,
                                    trap::kAlt,
                                    1,
                                    2,
                                    3,
                                    4,
                                    5};
constexpr int kMenuTrapOrder[] = {trap::kLeft, trap::kRight, trap::kCtrlQ};

}  // namespace

Editor::Editor(rt::Runtime& runtime)
    : rt(runtime), gfx(runtime.gfx), data_dirs(default_data_dirs()) {
  bank_image.reserve(6);
  // Entry 0 gets no bytes, so banks 1..5 index the vector directly.
  for (int i = 0; i <= 5; ++i) bank_image.emplace_back(i == 0 ? 0 : rt::ImageBuffer::kWholeScreen);
}

void Editor::mark_cursor() {
  // The mark differs from the point it covers: 2 gives 3, 3 gives 0.
  gfx.PSET(state.cursor_x, state.cursor_y, state.under_colour < 3 ? 3 : 0);
}

void Editor::show_cursor() {
  // Read before marking; a second call without leave_point would take the mark for picture: over
  // colour 1 it would save 3.
  state.under_colour = gfx.POINT(state.cursor_x, state.cursor_y);
  mark_cursor();
}

void Editor::set_traps(std::span<const int> traps, rt::TrapState state) {
  for (int t : traps) rt.keys.set_state(t, state);
}

void Editor::trap_window(std::span<const int> traps) {
  set_traps(traps, rt::TrapState::On);
  set_traps(traps, rt::TrapState::Stop);
}

void Editor::enable_editor_keys() {
  set_traps(kEditorTrapOrder, rt::TrapState::On);
}

void Editor::hold_editor_keys() {
  set_traps(kEditorTrapOrder, rt::TrapState::Stop);
}

void Editor::enable_menu_keys() {
  set_traps(kMenuTrapOrder, rt::TrapState::On);
}

void Editor::hold_menu_keys() {
  set_traps(kMenuTrapOrder, rt::TrapState::Stop);
}

void Editor::poll_key() {
  // Calling an empty std::function would throw.
  if (before_poll) before_poll();
  state.last_key = rt.keys.INKEY();
}

void Editor::wait_key() {
  // Polls first, so a key left from earlier cannot end the wait.
  do {
    poll_key();
  } while (state.last_key.empty());
}

}  // namespace zgr
