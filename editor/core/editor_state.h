// editor_state.h -- EditorState, the editor's program-wide working state. Every editor module
// reads and writes it through the Editor that owns it.
#pragma once

#include <string>

namespace zgr {

// Fields start at 0 or false (as the old program's variables did); start-up gives them their start
// values.
struct EditorState {
  int cursor_x = 0;
  int cursor_y = 0;
  int step = 0;
  int draw_colour = 0;
  int under_colour = 0;
  bool pen_down = false;
  bool text_mode = false;
  bool line_pending = false;
  int line_start_x = 0;
  int line_start_y = 0;
  int line_start_colour = 0;
  int menu_item = 0;
  int menu_page = 0;
  int fill_choice = 0;
  int border_choice = 0;
  int circle_radius = 0;
  float circle_aspect = 0.0f;  // single precision, as the old runtime kept it
  int current_bank = 0;
  std::string last_key;  // "", one CP866 character, or "\0" + scan code
};

}  // namespace zgr
