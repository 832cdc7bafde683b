// The start screen against the screen map, cell by cell and colour by colour, and the small
// drawing operations of the falling letter and the panels.
#include <gtest/gtest.h>

#include <array>

#include "screen.h"
#include "session.h"

namespace typer {
namespace {

using test::Session;

// The screen map painted element by element, independently of the drawing order.
struct Expected {
  // One array in row order, addressed by the 1-based column and row of the screen map; cells no
  // helper paints keep the grey-on-cyan blank 0x37.
  std::array<Cell, kColumns * kRows> cells;
  Expected() { cells.fill(Cell{' ', 0x37}); }
  // With 80 columns, at(36, 24) is index 23 * 80 + 35 = 1875. The index is not range-checked, so
  // callers must stay within the screen.
  Cell& at(int c, int r) { return cells[(r - 1) * kColumns + c - 1]; }
  void text(int c, int r, std::string_view utf8, std::uint8_t attr) {
    // keys_of gives one CP866 byte per character, so a Cyrillic letter advances one column
    // although it takes two bytes in UTF-8.
    for (char ch : test::keys_of(utf8)) at(c++, r) = Cell{static_cast<std::uint8_t>(ch), attr};
  }
  void spaces(int c, int r, int n, std::uint8_t attr) {
    for (int i = 0; i < n; ++i) at(c + i, r) = Cell{' ', attr};
  }
  void frame(int x1, int y1, int x2, int y2) {
    for (int x = x1; x <= x2; ++x) at(x, y1) = at(x, y2) = Cell{196, 0x37};
    for (int y = y1; y <= y2; ++y) at(x1, y) = at(x2, y) = Cell{179, 0x37};
    // Corners come last because both edge loops have put line glyphs there; the attribute is
    // already right, so only the character changes.
    at(x1, y1).ch = 218;
    at(x2, y1).ch = 191;
    at(x1, y2).ch = 192;
    at(x2, y2).ch = 217;
  }
  void bar(int c, int r, std::string_view utf8) {
    text(c, r, utf8, 0x47);
    // The shadow is the bar moved one right and one down: a bar at 50,4 fills columns 50..75 and
    // its shadow 51..76 of row 5. The text must be 26 characters long for the two to match.
    spaces(c + 1, r + 1, 26, 0x07);
  }
};

Expected start_screen_map() {
  Expected e;
  // The shaft is drawn while the text colour is still the banner's white.
  for (int y = 1; y <= 24; ++y) e.at(36, y) = e.at(44, y) = Cell{' ', 0x4F};
  // The left wall's shadow stops at row 23 because row 24 is the floor, while the right wall's
  // runs on to row 25 and meets the floor's shadow there.
  for (int y = 2; y <= 23; ++y) e.at(37, y) = Cell{' ', 0x0F};
  for (int y = 2; y <= 25; ++y) e.at(45, y) = Cell{' ', 0x0F};
  e.spaces(37, 25, 8, 0x0F);
  e.spaces(36, 24, 9, 0x4F);

  e.frame(48, 2, 78, 6);
  // Titles overwrite part of the top edge, so each follows its frame.
  e.text(59, 2, " Очки: ", 0x37);
  e.bar(50, 4, std::string(26, ' '));
  e.frame(48, 7, 78, 19);
  e.text(53, 7, " Лучшие результаты: ", 0x37);
  const std::string best_row =
      "  ........." + std::string(2, ' ') + ":" + std::string(9, ' ') + "0  ";
  EXPECT_EQ(best_row.size(), 26u);
  // Five bars on every second row leave a free row for each shadow; the last shadow, on row 18,
  // stays above the frame's bottom edge.
  for (int y = 9; y <= 17; y += 2) e.bar(50, y, best_row);
  e.frame(48, 20, 78, 24);
  e.text(59, 20, " Шрифт: ", 0x37);
  e.bar(50, 22, "         ........         ");
  e.frame(3, 20, 33, 24);
  e.bar(5, 22, " Нажмите любую клавишу... ");
  e.frame(3, 9, 33, 19);
  e.text(13, 9, " Клавиши: ", 0x37);
  e.bar(5, 11, "  <Tab>   - Рус/Лат       ");
  e.bar(5, 13, "  <Enter> - Звук          ");
  e.bar(5, 15, "  <Space> - Пауза         ");
  e.bar(5, 17, "  <Esc>   - Выход         ");
  return e;
}

struct StartScreen : ::testing::Test {
  Session s;
  void SetUp() override { s.run(); }  // stops at the start wait: no key ever comes
};

TEST_F(StartScreen, MatchesTheScreenMapOutsideTheAuthorLineAndBanner) {
  Expected e = start_screen_map();
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c) {
      // These two areas are skipped here and checked by rule, not by exact text, in the two tests
      // that follow.
      const bool credit = r == 1 && c >= 12 && c < 24;
      const bool banner = r >= 3 && r <= 8 && c >= 2 && c <= 35;
      if (credit || banner) continue;
      EXPECT_EQ(s.screen().cell(c, r), e.at(c, r))
          << "cell " << c << "," << r << " shows \"" << s.text(c, r, 1) << "\"";
    }
}

TEST_F(StartScreen, AuthorLineIsTwelveGreyCellsOnCyan) {
  for (int c = 12; c < 24; ++c) {
    EXPECT_EQ(s.attr(c, 1), 0x37) << c;
    EXPECT_GE(s.screen().cell(c, 1).ch, 32) << c;
  }
  EXPECT_NE(s.text(12, 1, 12), std::string(12, ' '));
}

TEST_F(StartScreen, BannerIsWhiteStrokesWithShadingDownAndRight) {
  int strokes = 0;
  for (int r = 3; r <= 8; ++r)
    for (int c = 2; c <= 35; ++c) {
      const Cell cell = s.screen().cell(c, r);
      EXPECT_EQ(cell.attr, 0x3F) << c << "," << r;
      const bool stroke = cell.ch == 177;
      // A cell that is not a stroke must be shaded exactly when its upper left neighbour is a
      // stroke: a stroke at 10,5 needs a shade at 11,6 unless another stroke covers it.
      const bool stroke_up_left = r > 3 && c > 2 && s.screen().cell(c - 1, r - 1).ch == 177;
      strokes += stroke;
      EXPECT_TRUE(cell.ch == 177 || cell.ch == 176 || cell.ch == ' ') << c << "," << r;
      if (!stroke) {
        EXPECT_EQ(cell.ch == 176, stroke_up_left) << "shade at " << c << "," << r;
      }
      if (r == 8) {
        EXPECT_NE(cell.ch, 177) << "row 8 holds only shading";
      }
    }
  // A blank banner would pass every check in the loop, so a minimum of strokes is asked for too.
  EXPECT_GT(strokes, 60);
  // Strokes reach column 34 and their shading column 35, the last cell of the banner.
  bool shade_in_35 = false;
  for (int r = 4; r <= 8; ++r) shade_in_35 |= s.screen().cell(35, r).ch == 176;
  EXPECT_TRUE(shade_in_35);
}

TEST_F(StartScreen, CursorWaitsAfterTheMessageAndTheLastCellIsUntouched) {
  // The message bar starts at column 5 with a blank, its 24 visible characters fill 6..29, and the
  // cursor rests on 30.
  EXPECT_EQ(s.screen().cursor_column(), 30);
  EXPECT_EQ(s.screen().cursor_row(), 22);
  EXPECT_EQ(s.screen().cell(80, 25), (Cell{' ', 0x37}));
  EXPECT_EQ(s.device.now(), 0);
}

struct Drawing : ::testing::Test {
  VirtualDevice device;
  // The console is built on the device, so the device must be declared first.
  Console con{device};
  GameState state;
  void SetUp() override { draw_start_screen(con); }
};

TEST_F(Drawing, LetterHasAShadowExceptOnTheLastRow) {
  state.letter = 'Q';
  draw_letter(con, state, 5);
  EXPECT_EQ(con.screen().cell(40, 5), (Cell{'Q', 0x47}));
  EXPECT_EQ(con.screen().cell(41, 6), (Cell{' ', 0x07}));
  EXPECT_EQ(con.screen().cursor_column(), 42);
  EXPECT_EQ(con.screen().cursor_row(), 6);
  erase_letter(con, 5);
  EXPECT_EQ(con.screen().cell(40, 5), (Cell{' ', 0x37}));
  EXPECT_EQ(con.screen().cell(41, 6), (Cell{' ', 0x37}));

  const Cell floor = con.screen().cell(41, 24);
  // From row 23 the shadow would land on the shaft's floor in row 24, so neither drawing nor
  // erasing may change that cell.
  draw_letter(con, state, 23);
  EXPECT_EQ(con.screen().cell(40, 23), (Cell{'Q', 0x47}));
  EXPECT_EQ(con.screen().cell(41, 24), floor);
  erase_letter(con, 23);
  EXPECT_EQ(con.screen().cell(40, 23), (Cell{' ', 0x37}));
  EXPECT_EQ(con.screen().cell(41, 24), floor);
  EXPECT_EQ(floor.attr >> 4, colour::kRed);
}

TEST_F(Drawing, ScoreIsRightAlignedAndAWideOneRunsOn) {
  state.score = 1230;
  show_score(con, state);
  std::string shown;
  for (int c = 59; c <= 66; ++c) shown += static_cast<char>(con.screen().cell(c, 4).ch);
  EXPECT_EQ(shown, "    1230");
  state.score = 123456789;
  show_score(con, state);
  // The field is eight cells, 59..66, so the ninth digit falls in column 67; clearing must
  // therefore blank the whole bar, not just the field.
  EXPECT_EQ(con.screen().cell(67, 4).ch, '9');
  clear_score(con);
  for (int c = 50; c < 76; ++c) EXPECT_EQ(con.screen().cell(c, 4), (Cell{' ', 0x47})) << c;
}

TEST_F(Drawing, SetNamesCoverTheDotsInNineCells) {
  auto shown = [&] {
    std::string out;
    for (int c = 50; c < 76; ++c) out += static_cast<char>(con.screen().cell(c, 22).ch);
    return cp866::glyphs_to_utf8(out);
  };
  EXPECT_EQ(shown(), "         ........         ");
  state.letter_set = 0;
  show_set_name(con, state);
  EXPECT_EQ(shown(), "         Латинский        ");
  state.letter_set = 1;
  show_set_name(con, state);
  // Seven letters centred in the nine cells 59..67: the blanks on both sides must wipe the first
  // and last letters of the longer name shown before.
  EXPECT_EQ(shown(), "          Русский         ");
  EXPECT_EQ(con.screen().cell(59, 22).attr, 0x47);
}

}  // namespace
}  // namespace typer
