// Text mode: glyphs typed at the cursor, the wide letters' extra room, blanking cells with
// Space and Backspace, and the cursor carried past the screen's edges.
#include <cstdint>

#include "command_fixture.h"
#include "core/text_typing.h"

namespace zgr::testing {
namespace {

class TypingTest : public CommandTest {
 public:
  TypingTest() { ed.gfx.CLS(); }
  void place_cursor(int x, int y, int step) {
    ed.state.cursor_x = x;
    ed.state.cursor_y = y;
    ed.state.step = step;
    ed.show_cursor();
  }
  // Column of the test glyph's stroke: the first column drawn between x0 and x1 on row y - 1.
  int first_drawn_column(int x0, int x1, int y) {
    for (int x = x0; x <= x1; ++x)
      if (pixel(x, y - 1) == ed.state.draw_colour) return x;
    return -1;
  }
};

TEST_F(TypingTest, WideLettersGetTheirExtraRoom) {
  struct Case {
    std::uint8_t code;
    const char* letter;
    int glyph_at;  // typed at 100 with step 5
    int cursor_after;
  };
  const Case cases[] = {
      {'A', "A", 100, 105}, {132, "Д", 101, 106}, {134, "Ж", 101, 107}, {148, "Ф", 101, 107},
      {164, "д", 101, 106}, {228, "ф", 101, 107}, {152, "Ш", 100, 107}, {153, "Щ", 100, 107},
      {158, "Ю", 100, 107}, {166, "ж", 100, 107}, {232, "ш", 100, 107}, {233, "щ", 100, 107},
      {238, "ю", 100, 107}, {155, "Ы", 100, 106}, {235, "ы", 100, 106}, {128, "А", 100, 105},
  };
  for (const Case& c : cases) {
    ed.gfx.CLS();
    place_cursor(100, 50, 5);
    type_character(ed, c.code);
    EXPECT_EQ(first_drawn_column(95, 104, 50), c.glyph_at) << c.letter;
    EXPECT_EQ(ed.state.cursor_x, c.cursor_after) << c.letter;
    EXPECT_EQ(pixel(c.cursor_after, 50), 3) << c.letter << ": the mark";
  }
}

TEST_F(TypingTest, TheMarkKeepsTheColourReadStepPixelsOn) {
  // "Ш" at 100 with step 5 reads the colour at 105 and puts the mark at 107.
  place_cursor(100, 50, 5);
  ed.gfx.PSET(105, 50, 2);
  ed.gfx.PSET(107, 50, 1);
  type_character(ed, 152);
  EXPECT_EQ(ed.state.under_colour, 2);
  EXPECT_EQ(ed.state.cursor_x, 107);
  EXPECT_EQ(pixel(107, 50), 3);
  // A white point read there gives a black mark.
  place_cursor(200, 50, 5);
  ed.gfx.PSET(205, 50, 3);
  type_character(ed, 'A');
  EXPECT_EQ(ed.state.under_colour, 3);
  EXPECT_EQ(pixel(205, 50), 0);
}

TEST_F(TypingTest, GlyphsTakeTheDrawingColourAndTheOldPointGetsItsColourBack) {
  ed.gfx.PSET(60, 40, 2);
  place_cursor(60, 40, 1);
  ed.state.draw_colour = 1;
  type_character(ed, '!');  // 33: a stroke 4 pixels up
  for (int y = 36; y <= 40; ++y) EXPECT_EQ(pixel(60, y), 1) << y;
  EXPECT_EQ(ed.state.cursor_x, 61);
  // With step 1 the next glyph overlaps; the point under the old mark was written back first.
  ed.state.draw_colour = 2;
  type_character(ed, '&');  // 38: 3 pixels up
  EXPECT_EQ(pixel(61, 37), 2);
  EXPECT_EQ(pixel(60, 37), 1);
}

TEST_F(TypingTest, TheCursorIsNotClampedAtEitherEdge) {
  place_cursor(318, 60, 5);
  type_character(ed, 'W');
  EXPECT_EQ(ed.state.cursor_x, 323);
  EXPECT_EQ(ed.state.under_colour, -1);
  type_character(ed, 'W');  // drawn wholly off the screen
  EXPECT_EQ(ed.state.cursor_x, 328);
  EXPECT_EQ(ed.state.cursor_y, 60);

  place_cursor(2, 60, 5);
  step_back(ed);
  EXPECT_EQ(ed.state.cursor_x, -3);
  EXPECT_EQ(ed.state.under_colour, -1);
  // The cell from -3 to 0 is clipped to column 0, which is filled from (-2, 63): colour 3.
  EXPECT_EQ(pixel(0, 55), 3);
  EXPECT_EQ(pixel(1, 55), 0);
}

TEST_F(TypingTest, SpaceFillsTheCellWithTheColourBelowIt) {
  place_cursor(40, 80, 5);
  ed.gfx.PSET(41, 83, 2);
  blank_cell(ed);
  for (int y = 73; y <= 82; ++y)
    for (int x = 40; x <= 43; ++x) EXPECT_EQ(pixel(x, y), 2) << x << "," << y;
  EXPECT_EQ(pixel(40, 72), 0);
  EXPECT_EQ(pixel(44, 80), 0);
  EXPECT_EQ(ed.state.cursor_x, 45);
  EXPECT_EQ(pixel(45, 80), 3);  // shown at the new place
}

TEST_F(TypingTest, SpaceFillsInColour3WhenThePointBelowIsOffTheScreen) {
  struct Case {
    int x, y;
  };
  for (const Case c : {Case{100, 197}, Case{100, 198}, Case{100, 199}, Case{319, 120}}) {
    ed.gfx.CLS();
    place_cursor(c.x, c.y, 5);
    blank_cell(ed);
    for (int y = c.y - 7; y <= std::min(c.y + 2, 199); ++y)
      for (int x = c.x; x <= std::min(c.x + 3, 319); ++x)
        EXPECT_EQ(pixel(x, y), 3) << "cell at " << c.x << "," << c.y << ": " << x << "," << y;
  }
}

TEST_F(TypingTest, BackspaceGoesBackStepPixelsOnlyAfterAWideLetter) {
  place_cursor(100, 50, 5);
  type_character(ed, 134);  // Ж from 101, cursor at 107
  ASSERT_EQ(ed.state.cursor_x, 107);
  ed.gfx.PSET(103, 53, 2);  // the cell at 102 takes this colour
  step_back(ed);
  EXPECT_EQ(ed.state.cursor_x, 102);
  // The cell 102..105 is blanked; the stroke at 101 stays, and so does column 106.
  EXPECT_EQ(pixel(101, 49), 3);
  for (int x = 103; x <= 105; ++x) EXPECT_EQ(pixel(x, 49), 2) << x;
  EXPECT_EQ(pixel(106, 49), 0);
  EXPECT_EQ(pixel(107, 50), 0);  // the old mark point got its colour back
  EXPECT_EQ(pixel(102, 50), 3);  // the mark
}

}  // namespace
}  // namespace zgr::testing
