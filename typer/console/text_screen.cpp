/*
 * Bytes enter through put, which edits the cell grid, moves the 1-based cursor and scrolls by way
 * of line_feed.
 */
#include "text_screen.h"

#include <algorithm>

namespace typer {

TextScreen::TextScreen() {
  cells_.fill(Cell{});
}

void TextScreen::clear() {
  cells_.fill(Cell{' ', attr_});
  column_ = 1;
  row_ = 1;
  ++version_;
}

void TextScreen::go_to(int column, int row) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  column_ = column;
  row_ = row;
  ++version_;
}

// Keeps the column, and relies on put having already bumped the version.
void TextScreen::line_feed() {
  if (row_ < kRows) {
    ++row_;
    return;
  }
  // The ranges overlap, which std::copy allows here because the destination starts before the
  // source.
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{' ', attr_});
}

TextScreen::Effect TextScreen::put(std::uint8_t b) {
  ++version_;
  switch (b) {
    case 7:
      return Effect::Bell;
    case 8:
      if (column_ > 1) --column_;
      return Effect::None;
    case 10:
      line_feed();
      return Effect::None;
    case 13:
      column_ = 1;
      return Effect::None;
    default:
      break;
  }
  cells_[(row_ - 1) * kColumns + column_ - 1] = Cell{b, attr_};
  // Wraps at once: a glyph at column 80 of row 25 already scrolls the screen.
  if (++column_ > kColumns) {
    column_ = 1;
    line_feed();
  }
  return Effect::None;
}

}  // namespace typer
