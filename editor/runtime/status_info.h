// status_info.h -- what the editor tells a back end for its status line, its cursor outline and
// its close question: plain values, filled by the editor (text/status_line.h) whenever they
// change. The status line is never in display memory; a back end without one ignores it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "display_memory.h"

namespace zgr::rt {

enum class EditorMode { Menu, Drawing, Text, Block, Circle };

struct StatusInfo {
  static constexpr int kRows = 12;  // the line's height in picture rows

  EditorMode mode = EditorMode::Menu;
  bool pen_down = false;
  int colour = 3;  // the drawing colour, 0..3
  int step = 1;
  int bank = 1;
  int cursor_x = 0, cursor_y = 0;
  // The cursor point is marked on the screen (drawing, text and circle mode, on the screen).
  bool cursor_shown = false;
  // Bit b (1..5) set: bank b has changes since its last save or load.
  unsigned unsaved_banks = 0;
  bool unsaved() const { return (unsaved_banks >> bank) & 1u; }

  // The line as text (UTF-8), for back ends that write it themselves.
  std::string text;
  // The line drawn with the editor's font at the picture's scale, kRows rows of 320 pixels, four
  // to a byte with the leftmost in the top bits, as display memory holds a row.
  std::array<std::uint8_t, kRows * kScreenWidth / 4> pixels{};

  bool operator==(const StatusInfo&) const = default;
};

}  // namespace zgr::rt
