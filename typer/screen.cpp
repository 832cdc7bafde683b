/*
 * Paints the whole board once, then lets small operations repaint just the cells that change
 * during play. Positions are fixed screen coordinates, so each operation must stay within the
 * field that draw_start_screen() laid out for it. The operations set their own background but not
 * the text colour, and so write in whichever colour was set last.
 */
#include "screen.h"

#include "game_texts.h"

namespace typer {
namespace {

using namespace texts;

using namespace colour;

// ZANTOR, one string per stroke row; letters 5, 5, 5, 5, 4 and 4 cells wide with one-cell
// gaps, so strokes fill columns 2..34 and the shading of the last letter column 35.
constexpr std::array<std::string_view, 5> kBannerStrokes = {
    "##### .###. #...# ##### .##. ###.", "...#. #...# ##..# ..#.. #..# #..#",
    "..#.. ##### #.#.# ..#.. #..# ###.", ".#... #...# #..## ..#.. #..# #.#.",
    "##### #...# #...# ..#.. .##. #..#",
};

constexpr std::string_view kBar = "                          ";  // 26 spaces
static_assert(kBar.size() == 26);

void write_at(Console& con, int column, int row, std::string_view text) {
  con.go_to(column, row);
  con.write_text(text);
}

// The shadow is a blank bar one row down and one column right, so text must be 26 cells wide to
// match it. The background is left black.
void bar_with_shadow(Console& con, int column, int row, std::string_view text) {
  con.set_background(kRed);
  write_at(con, column, row, text);
  con.set_background(kBlack);
  write_at(con, column + 1, row + 1, kBar);
}

}  // namespace

const std::array<std::string, kBannerRows>& banner_rows() {
  static const std::array<std::string, kBannerRows> rows = [] {
    std::array<std::string, kBannerRows> out;
    for (auto& row : out) row.assign(kBannerWidth, ' ');
    auto stroke = [](int r, int c) {
      // The bounds test lets the shading lookup ask for row -1 or column -1, and lets row 5, which
      // has no strokes, hold shading only. The stroke at (0, 0) thus shades (1, 1).
      return r >= 0 && r < 5 && c >= 0 && c < static_cast<int>(kBannerStrokes[r].size()) &&
             kBannerStrokes[r][c] == '#';
    };
    for (int r = 0; r < kBannerRows; ++r)
      for (int c = 0; c < kBannerWidth; ++c) {
        if (stroke(r, c))
          out[r][c] = static_cast<char>(177);
        else if (stroke(r - 1, c - 1))
          out[r][c] = static_cast<char>(176);
      }
    return out;
  }();
  return rows;
}

void draw_frame(Console& con, int x1, int y1, int x2, int y2) {
  con.set_text_colour(kLightGrey);
  con.set_background(kCyan);
  // One cell short of the full width: for columns 48 to 78 it fills 48 to 77, and the side and
  // corners supply column 78. The corners go last because the sides overwrite both ends.
  const std::string line(x2 - x1, static_cast<char>(196));
  write_at(con, x1, y1, line);
  write_at(con, x1, y2, line);
  const std::string side(1, static_cast<char>(179));
  for (int y = y1; y <= y2; ++y) {
    write_at(con, x1, y, side);
    write_at(con, x2, y, side);
  }
  write_at(con, x1, y1, "\xDA");
  write_at(con, x2, y1, "\xBF");
  write_at(con, x1, y2, "\xC0");
  write_at(con, x2, y2, "\xD9");
}

void draw_start_screen(Console& con) {
  con.set_background(kCyan);
  con.clear_screen();

  con.set_text_colour(kLightGrey);
  write_at(con, 12, 1, kAuthorLine);

  con.set_background(kCyan);
  con.set_text_colour(kWhite);
  for (int i = 0; i < kBannerRows; ++i) write_at(con, 2, 3 + i, banner_rows()[i]);

  for (int y = 1; y <= 24; ++y) {
    con.set_background(kRed);
    write_at(con, 36, y, " ");
    write_at(con, 44, y, " ");
    con.set_background(kBlack);
    write_at(con, 37, y + 1, " ");
    write_at(con, 45, y + 1, " ");
  }
  // Completes the shadow under the floor. The floor itself comes after it and the walls, since the
  // left wall's shadow has already blackened column 37 of row 24.
  write_at(con, 37, 25, kBar.substr(0, 8));
  con.set_background(kRed);
  write_at(con, 36, 24, kBar.substr(0, 9));

  draw_frame(con, 48, 2, 78, 6);
  // Titles sit on the frame's top edge, so they must follow draw_frame(), whose cyan background
  // they reuse.
  write_at(con, 59, 2, kScoreTitle);
  bar_with_shadow(con, 50, 4, kBar);

  draw_frame(con, 48, 7, 78, 19);
  write_at(con, 53, 7, kBestTitle);

  draw_frame(con, 48, 20, 78, 24);
  write_at(con, 59, 20, kSetTitle);
  bar_with_shadow(con, 50, 22, kSetBar);

  draw_frame(con, 3, 20, 33, 24);
  bar_with_shadow(con, 5, 22, kBar);

  draw_frame(con, 3, 9, 33, 19);
  write_at(con, 13, 9, kKeysTitle);
  bar_with_shadow(con, 5, 11, kKeyTab);
  bar_with_shadow(con, 5, 13, kKeyEnter);
  bar_with_shadow(con, 5, 15, kKeySpace);
  bar_with_shadow(con, 5, 17, kKeyEsc);
}

void show_message(Console& con, std::string_view text) {
  con.set_background(kRed);
  // Columns 6 to 29, inside the 26-cell bar that starts at column 5; a text shorter than 24 cells
  // would leave part of the previous one.
  write_at(con, 6, 22, text);
}

void clear_message(Console& con) {
  con.set_background(kRed);
  write_at(con, 6, 22, kBar.substr(0, 24));
}

void show_set_name(Console& con, const GameState& state) {
  con.set_background(kRed);
  write_at(con, 59, 22, state.letter_set == 1 ? kRussian.view() : kLatin.view());
}

void show_score(Console& con, const GameState& state) {
  con.set_background(kRed);
  con.go_to(59, 4);
  con.write_number(state.score, 8);
}

void clear_score(Console& con) {
  con.set_background(kRed);
  write_at(con, 50, 4, kBar);
}

void draw_letter(Console& con, const GameState& state, int r) {
  con.set_background(kRed);
  write_at(con, 40, r, std::string(1, static_cast<char>(state.letter)));
  // In row 23 the shadow would fall on the floor in row 24, so it is left out.
  if (r < 23) {
    con.set_background(kBlack);
    write_at(con, 41, r + 1, " ");
  }
}

void erase_letter(Console& con, int r) {
  con.set_background(kCyan);
  write_at(con, 40, r, " ");
  // Has to mirror draw_letter(): the shadow goes with its letter, and the floor below row 23 must
  // not be painted cyan.
  if (r < 23) write_at(con, 41, r + 1, " ");
}

}  // namespace typer
