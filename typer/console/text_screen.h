// text_screen.h -- the 80x25 text screen as memory: cells of a CP866 byte and an attribute, the
// cursor and the current colours. Portable; the console writes it and the back ends only show it.
#pragma once

#include <array>
#include <cstdint>

namespace typer {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;  // background in the high nibble, foreground in the low one
  bool operator==(const Cell&) const = default;
};

class TextScreen {
 public:
  // What a written byte did besides (or instead of) showing a glyph.
  enum class Effect { None, Bell };

  TextScreen();

  const Cell& cell(int column, int row) const { return cells_[(row - 1) * kColumns + column - 1]; }
  int cursor_column() const { return column_; }
  int cursor_row() const { return row_; }
  std::uint8_t attr() const { return attr_; }

  void clear();
  void go_to(int column, int row);  // 1-based; off-screen positions are ignored
  void set_foreground(int c) { attr_ = static_cast<std::uint8_t>((attr_ & 0xF0) | (c & 0x0F)); }
  void set_background(int c) {
    attr_ = static_cast<std::uint8_t>((attr_ & 0x0F) | (c & 0x07) << 4);
  }
  // Shows b at the cursor and advances, or acts on 7, 8, 10 and 13.
  Effect put(std::uint8_t b);

  // Bumped by every change of a cell or the cursor, so a back end can skip an unchanged screen.
  std::uint64_t version() const { return version_; }

 private:
  void line_feed();

  std::array<Cell, kColumns * kRows> cells_;
  int column_ = 1;
  int row_ = 1;
  std::uint8_t attr_ = 0x07;
  std::uint64_t version_ = 0;
};

}  // namespace typer
