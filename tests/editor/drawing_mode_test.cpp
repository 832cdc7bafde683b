// Drawing mode: the trap window, the cursor moves and their clamps, the pen, lines, fill and
// the repeat circle, on a picture cleared with "Очистка".
#include "modes/drawing_mode.h"

#include <tuple>

#include "script_fixture.h"

namespace zgr::testing {
namespace {

// Drives drawing mode through scripted keys and compares cursor, pen, line and fill state with the
// pixels on the screen. Keys given in one step() are queued together, so repeated presses of a
// cursor key can merge into one move; each() gives them one by one where separate moves matter. A
// step with no keys only runs its lambda at that wait, which is how tests set up a picture or a
// cursor position midway. The colour beneath the mark is kept in `under_colour`, so code that
// moves the cursor must put it back first.
class DrawingTest : public ScriptTest {
 protected:
  // Clears the picture from the start-up menu (item 3 is selected) and enters drawing mode.
  void start_blank() { step("Enter \"y\""); }

  // Puts the cursor at (x, y) as a move would: the old point back, the mark at the new one.
  static void place(Editor& e, int x, int y) {
    // Has to come before the coordinates change, since they are the only record of where
    // `under_colour` belongs.
    e.gfx.PSET(e.state.cursor_x, e.state.cursor_y, e.state.under_colour);
    e.state.cursor_x = x;
    e.state.cursor_y = y;
    e.show_cursor();
  }
  void place_step(int x, int y) {
    // x and y are captured by copy because the lambda runs inside run(), long after place_step()
    // has returned.
    step("", [x, y](Editor& e) { place(e, x, y); });
  }
};

TEST_F(DrawingTest, ClearLeavesABlankPictureWithTheMark) {
  start_blank();
  step("", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    // The whole screen is compared, so a remnant of the menu panel would fail the test as surely
    // as a missing mark.
    rt::DisplayMemory blank{};
    rt::write_pixel(blank, 160, 100, 3);
    EXPECT_EQ(e.rt.screen, blank);
    EXPECT_EQ(e.state.under_colour, 0);
  });
  run();
}

// The window comes after the poll and before the key is acted on, whatever order they came in.
TEST_F(DrawingTest, CursorKeyTypedWithACommandKeyMovesFirst) {
  for (const char* keys : {"Right Space", "Space Right"}) {
    SCOPED_TRACE(keys);
    new_script();
    start_blank();
    // In both orders the line starts at 161: the move from 160 is made before Space records the
    // cursor.
    step(keys, [&](Editor& e) {
      EXPECT_EQ(e.state.line_pending, 1);
      EXPECT_EQ(e.state.line_start_x, 161);
      EXPECT_EQ(e.state.cursor_x, 161);
    });
    run();
  }
}

TEST_F(DrawingTest, PressesOfOneKeyBeforeAWindowMergeIntoOneMove) {
  start_blank();
  // Three presses in one step move one point, 100 to 99; the two single steps after it move one
  // each, to 97.
  step("Up Up Up", [&](Editor& e) { EXPECT_EQ(e.state.cursor_y, 99); });
  step("Up");
  step("Up", [&](Editor& e) { EXPECT_EQ(e.state.cursor_y, 97); });
  run();
}

TEST_F(DrawingTest, KeysHeldInTheMenuActOnceWhenDrawingModeIsNextEntered) {
  step("Esc");  // drawing mode, the traps now in use
  step("Esc");  // the menu again
  // These two presses and the one in the next step are held as a single move, so re-entering
  // drawing mode gives 99, not 97.
  step("Up Up", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "menu");
    EXPECT_EQ(e.state.cursor_y, 100);
  });
  step("Up");
  step("Esc", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    EXPECT_EQ(e.state.cursor_y, 99);
  });
  step("Esc");
  // Ctrl is held in the same way: the Esc that leaves the menu ends up in the chooser, not in
  // plain drawing mode.
  step("Ctrl", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "menu"); });
  step("Esc", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "chooser"); });
  run();
}

TEST_F(DrawingTest, CursorKeysBeforeDrawingModeWasEverEnteredAreIgnoredByTheMenu) {
  step("Up Home Ctrl F1 Num5");
  // Unlike in the test above, drawing mode has not yet been entered, so the presses are dropped,
  // not held: no move, no pen and no chooser follow.
  step("Esc", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    EXPECT_EQ(e.state.cursor_x, 160);
    EXPECT_EQ(e.state.cursor_y, 100);
    EXPECT_EQ(e.state.pen_down, 0);
  });
  run();
}

TEST_F(DrawingTest, ChooserClosedByEscDoesNotOpenTheMenu) {
  start_blank();
  // The chooser has to use up the Esc itself; if it reached drawing mode's loop, that would open
  // the menu.
  each("Ctrl Esc", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    EXPECT_EQ(e.state.last_key, "");
  });
  run();
}

TEST_F(DrawingTest, FillKeyFollowedByCtrlOpensTheChooserAndFillsNothing) {
  start_blank();
  // One pass polls "p"; its window serves Ctrl, and the chooser takes the "2".
  step("\"p\" Ctrl \"2\"", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    EXPECT_EQ(e.state.draw_colour, 1);
    // A blank picture has no border to stop a fill, so finding nothing but the mark proves that
    // "p" was discarded.
    rt::DisplayMemory marked{};
    rt::write_pixel(marked, 160, 100, 3);
    EXPECT_EQ(e.rt.screen, marked);
  });
  run();
}

struct MoveCase {
  int x, y, step;
  const char* key;
  int want_x, want_y;
};

TEST_F(DrawingTest, MovesGoByStepAndStopAtTheEdgeTheyMoveTo) {
  // Each axis is limited only at the edge it moves towards. Right from 315 with step 9 would reach
  // 324 and stops at 319; PgDn from (100,199) still gains a column while its row stays. From 330,
  // Left by 2 gives 328, still off the screen, while Right gives 319; from -5, Right gives -4 and
  // Left gives 0.
  const MoveCase cases[] = {
      {0, 50, 1, "Left", 0, 50},      {315, 50, 9, "Right", 319, 50},  {50, 0, 1, "Up", 50, 0},
      {50, 195, 9, "Down", 50, 199},  {100, 199, 1, "PgDn", 101, 199}, {0, 50, 1, "Home", 0, 49},
      {5, 199, 1, "End", 4, 199},     {319, 0, 1, "PgUp", 319, 0},     {10, 10, 3, "Home", 7, 7},
      {10, 10, 3, "End", 7, 13},      {10, 10, 3, "PgUp", 13, 7},      {10, 10, 3, "PgDn", 13, 13},
      {330, 50, 2, "Right", 319, 50}, {330, 50, 2, "Left", 328, 50},   {-5, 50, 1, "Left", 0, 50},
      {-5, 50, 1, "Right", -4, 50},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.key << " from " << c.x << "," << c.y << " step " << c.step);
    new_script();
    start_blank();
    step("", [c](Editor& e) {
      place(e, c.x, c.y);
      e.state.step = c.step;
    });
    step(c.key, [c](Editor& e) {
      EXPECT_EQ(e.state.cursor_x, c.want_x);
      EXPECT_EQ(e.state.cursor_y, c.want_y);
      // On the screen the mark stands at the new point (when it is on the screen).
      if (rt::on_screen(c.want_x, c.want_y)) {
        // The mark is colour 3 because the picture beneath is blank; on a point of colour 3 it
        // would be 0.
        EXPECT_EQ(rt::read_pixel(e.rt.screen, c.want_x, c.want_y), 3);
      }
    });
    run();
  }
}

TEST_F(DrawingTest, PenDownLeavesATrailOfPointsStepApart) {
  start_blank();
  // Enter puts the pen down at the centre, before the cursor is placed at (10,50); the trail
  // checked below starts from there.
  each("Ctrl \"3\" Alt \"3\" Enter");  // colour 2, step 3, pen down
  place_step(10, 50);
  for (int i = 0; i < 4; ++i) step("Right");
  step("", [&](Editor& e) {
    // A point is painted when the cursor leaves it, so four moves from 10 colour 10, 13, 16 and
    // 19, and the points between stay blank.
    for (int x : {10, 13, 16, 19}) EXPECT_EQ(rt::read_pixel(e.rt.screen, x, 50), 2) << x;
    for (int x : {11, 12, 14, 20, 21}) EXPECT_EQ(rt::read_pixel(e.rt.screen, x, 50), 0) << x;
    EXPECT_EQ(e.state.cursor_x, 22);
    EXPECT_EQ(rt::read_pixel(e.rt.screen, 22, 50), 3) << "the mark, not yet painted";
  });
  // Moving off 22 is what finally paints it, whichever way the cursor goes.
  step("Left", [&](Editor& e) { EXPECT_EQ(rt::read_pixel(e.rt.screen, 22, 50), 2); });
  run();
}

TEST_F(DrawingTest, LeftAtTheEdgeWithThePenDownPaintsThePointAndMarksIt) {
  start_blank();
  place_step(0, 60);
  // The move is stopped at column 0 but still counts as leaving the point: it is painted in colour
  // 3, then read again and marked, which is why the mark turns black.
  each("Num5 Left", [&](Editor& e) {
    EXPECT_EQ(e.state.cursor_x, 0);
    EXPECT_EQ(e.state.under_colour, 3) << "read back after painting";
    EXPECT_EQ(rt::read_pixel(e.rt.screen, 0, 60), 0) << "the mark on a white point is black";
  });
  run();
}

TEST_F(DrawingTest, PenSwitchedTwiceOnOnePointStillPaintsIt) {
  start_blank();
  step("Num5");
  step("Num5", [&](Editor& e) { EXPECT_EQ(e.state.pen_down, 0); });
  // The first press has already put the drawing colour into `under_colour`, and lifting the pen
  // does not undo that. The mark now stands at 161, so the 3 at 160 is paint.
  step("Right", [&](Editor& e) { EXPECT_EQ(rt::read_pixel(e.rt.screen, 160, 100), 3); });
  step("Right", [&](Editor& e) { EXPECT_EQ(rt::read_pixel(e.rt.screen, 161, 100), 0); });
  run();
}

TEST_F(DrawingTest, EnterSwitchesThePenLikeKeypad5) {
  start_blank();
  // Switching the pen changes only the stored colour beneath the mark; the screen shows it once
  // the cursor moves away.
  each("Ctrl \"2\" Enter", [&](Editor& e) {
    EXPECT_EQ(e.state.pen_down, 1);
    EXPECT_EQ(e.state.under_colour, 1);
    EXPECT_EQ(rt::read_pixel(e.rt.screen, 160, 100), 3) << "the mark is not redrawn";
  });
  run();
}

TEST_F(DrawingTest, LockLightsDisableNoKey) {
  start_blank();
  // One diagonal a step: presses of one key before its trap is served merge into one. With Num
  // Lock on, keypad 5 types the digit 5, which drawing mode passes over.
  step("NumLock Home Num5", [&](Editor& e) {
    EXPECT_EQ(e.state.cursor_x, 159);
    EXPECT_EQ(e.state.cursor_y, 99);
    EXPECT_FALSE(e.state.pen_down);
  });
  step("CapsLock End", [&](Editor& e) {
    EXPECT_EQ(e.state.cursor_x, 158);
    EXPECT_EQ(e.state.cursor_y, 100);
  });
  step("PgUp", [&](Editor& e) { EXPECT_EQ(e.state.cursor_y, 99); });
  // PgUp went from (158,100) to (159,99), so PgDn ends at (160,100). The first key turns Num Lock
  // off again, making keypad 5 the pen key instead of a digit.
  step("NumLock PgDn Num5", [&](Editor& e) {
    EXPECT_EQ(e.state.cursor_x, 160);
    EXPECT_EQ(e.state.cursor_y, 100);
    EXPECT_TRUE(e.state.pen_down) << "Caps Lock still on, Num Lock off: keypad 5 is the pen";
  });
  step("NumLock CapsLock Home", [&](Editor& e) { EXPECT_EQ(e.state.cursor_x, 159); });
  run();
}

TEST_F(DrawingTest, TwoSpacesDrawALineInTheDrawingColour) {
  start_blank();
  each("Ctrl \"3\"");  // colour 2
  // The start's real colour, 0, moves to `line_start_colour`, while `under_colour` takes the
  // mark's 3. The next move therefore leaves the start visible, and its real colour can still be
  // restored later.
  step("Space", [&](Editor& e) {
    const EditorState& s = e.state;
    EXPECT_EQ(s.line_pending, 1);
    EXPECT_EQ(std::tie(s.line_start_x, s.line_start_y), std::make_tuple(160, 100));
    EXPECT_EQ(s.line_start_colour, 0);
    EXPECT_EQ(s.under_colour, 3) << "the start keeps the mark's colour";
  });
  for (int i = 0; i < 5; ++i) step("PgDn");
  step("", [&](Editor& e) { EXPECT_EQ(rt::read_pixel(e.rt.screen, 160, 100), 3); });
  // Five diagonal moves have reached (165,105). The line runs over the cursor's own point too, so
  // that pixel reads 2 instead of the mark's 3, and `under_colour` must follow or the next move
  // would punch a hole in the line's end.
  step("Space", [&](Editor& e) {
    EXPECT_EQ(e.state.line_pending, 0);
    EXPECT_EQ(e.state.under_colour, 2);
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(rt::read_pixel(e.rt.screen, 160 + i, 100 + i), 2) << i;
  });
  step("Right", [&](Editor& e) { EXPECT_EQ(rt::read_pixel(e.rt.screen, 165, 105), 2); });
  run();
}

TEST_F(DrawingTest, MinusCancelsAPendingLineAndRestoresItsStart) {
  start_blank();
  // The cursor is at 162 when minus is pressed, yet the point restored is the saved start at 160.
  each("Space Right Right \"-\"", [&](Editor& e) {
    EXPECT_EQ(e.state.line_pending, 0);
    EXPECT_EQ(rt::read_pixel(e.rt.screen, 160, 100), 0);
  });
  // Space begins a new line here; had the old one still been pending, it would have been drawn to
  // 162 instead.
  step("Space", [&](Editor& e) { EXPECT_EQ(e.state.line_start_x, 162); });
  run();
}

TEST_F(DrawingTest, MinusAfterALineCutsItsStartPoint) {
  start_blank();
  each("Space Right Right Right Space Right");
  // Minus puts the saved start colour back even when no line is pending, so the finished line from
  // 160 to 163 loses its first point only. The cursor is at 164 by now, so the 3 at 163 is the
  // line and not the mark.
  step("\"-\"", [&](Editor& e) {
    EXPECT_EQ(rt::read_pixel(e.rt.screen, 160, 100), 0) << "the colour before it was marked";
    EXPECT_EQ(rt::read_pixel(e.rt.screen, 161, 100), 3);
    EXPECT_EQ(rt::read_pixel(e.rt.screen, 163, 100), 3);
  });
  run();
}

TEST_F(DrawingTest, LineStartOnAWhitePointShowsBlack) {
  start_blank();
  // Pen down and Right paint 160 in colour 3; pen up and Left return to it. Space then starts a
  // line on a white point, whose mark is black, and that black stays when the cursor moves on.
  each("Enter Right Enter Left Space Right", [&](Editor& e) {
    EXPECT_EQ(e.state.line_start_colour, 3);
    EXPECT_EQ(rt::read_pixel(e.rt.screen, 160, 100), 0);
  });
  run();
}

TEST_F(DrawingTest, FillPaintsTheAreaAroundTheCursorUpToTheBorder) {
  start_blank();
  step("", [&](Editor& e) { e.gfx.LINE(150, 90, 170, 110, 3, rt::LineStyle::Box); });
  // The checks take the innermost corners of the box and the first column outside it.
  // `under_colour` must become 3 as well, or the next move would put a blank point back into the
  // filled area.
  step("\"p\"", [&](Editor& e) {
    EXPECT_EQ(rt::read_pixel(e.rt.screen, 151, 91), 3);
    EXPECT_EQ(rt::read_pixel(e.rt.screen, 169, 109), 3);
    EXPECT_EQ(rt::read_pixel(e.rt.screen, 149, 100), 0) << "outside stays";
    EXPECT_EQ(e.state.under_colour, 3);
  });
  run();
}

TEST_F(DrawingTest, FillWithATileAndAnotherBorderColour) {
  start_blank();
  step("", [&](Editor& e) {
    e.gfx.LINE(140, 80, 180, 120, 1, rt::LineStyle::Box);
    e.gfx.LINE(150, 90, 170, 110, 3, rt::LineStyle::Box);  // no border for this fill
    // Choice 5 selects a tile instead of a solid colour, and border choice 2 stands for colour 1,
    // so only the outer box can stop the fill.
    e.state.fill_choice = 5;
    e.state.border_choice = 2;
  });
  step("\"P\"", [&](Editor& e) {
    // tile_red_blue: rows 2,1,2,2 and 2,2,2,1, repeating down the screen from row 0.
    const int row0[] = {2, 1, 2, 2}, row1[] = {2, 2, 2, 1};
    // Two rows by four columns cover one full repeat of the tile. Both start on a multiple of its
    // size, so (153,92), for instance, must be row0[1], which is 1.
    for (int y = 92; y <= 93; ++y)
      for (int x = 152; x <= 155; ++x) {
        const int* row = (y % 2 == 0) ? row0 : row1;
        EXPECT_EQ(rt::read_pixel(e.rt.screen, x, y), row[x % 4]) << x << "," << y;
      }
    // This point lies between the two boxes; it can be painted only if the fill, begun inside the
    // inner box, crossed its outline.
    EXPECT_NE(rt::read_pixel(e.rt.screen, 145, 85), 0) << "the colour-3 box is no border";
    EXPECT_EQ(rt::read_pixel(e.rt.screen, 139, 100), 0) << "outside the colour-1 border";
  });
  run();
}

TEST_F(DrawingTest, RepeatCircleBeforeTheToolWasUsedDrawsRadius1Aspect085) {
  start_blank();
  each("Ctrl \"2\" \"x\"", [&](Editor& e) {
    // The expected circle is drawn by the same CIRCLE routine on a separate screen, so the test
    // checks the radius, aspect and colour passed to it, not the shape it produces.
    rt::DisplayMemory want{};
    rt::Failures failures;
    rt::Graphics g(want, failures);
    g.CIRCLE(160, 100, 1, 1, 0.85f);
    rt::write_pixel(want, 160, 100, 3);  // the mark is left as it was
    EXPECT_EQ(e.rt.screen, want);
    EXPECT_EQ(e.state.under_colour, 0);
  });
  run();
}

TEST_F(DrawingTest, KeysWithoutATrapOrARowDoNothing) {
  start_blank();
  // Outside text mode the letter and the digit must neither type nor start anything; comparing the
  // whole screen also catches a stray move.
  step("F6 F10 Ins Del Tab Backspace \"q\" \"1\"", [&](Editor& e) {
    rt::DisplayMemory marked{};
    rt::write_pixel(marked, 160, 100, 3);
    EXPECT_EQ(e.rt.screen, marked);
    EXPECT_EQ(e.waiting_loop, "drawing");
    EXPECT_EQ(e.state.line_pending, 0);
  });
  run();
}

TEST_F(DrawingTest, EscShowsThePanelAndASecondEscPutsThePictureBackExactly) {
  start_blank();
  std::vector<int> before;
  step("", [&](Editor& e) {
    e.gfx.LINE(0, 0, 319, 29, 1, rt::LineStyle::FilledBox);
    // The diagonal gives the rows under the panel some detail. At column 40 it is near row 4, so
    // the cursor's points in row 10 lie on plain colour 1.
    e.gfx.LINE(0, 0, 319, 29, 2);
    place(e, 40, 10);  // the mark in the panel's rows
    before = area(e.rt.screen, 0, 0, 319, 29);
  });
  each("Right Right Esc", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "menu");
    // The panel as loaded left of the name box, the slider at item 3 and its name.
    const rt::DisplayMemory panel = test_panel_screen();
    // Stops at row 22 because the slider, which has moved since the panel was loaded, begins at
    // row 23.
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 258; ++x)
        ASSERT_EQ(rt::read_pixel(e.rt.screen, x, y), rt::read_pixel(panel, x, y)) << x << "," << y;
    EXPECT_EQ(rt::read_pixel(e.rt.screen, 62, 24), 0) << "slider at item 3";
    EXPECT_EQ(rt::read_pixel(e.rt.screen, 14, 24), 2) << "track where the slider stood";
    EXPECT_EQ(read_strokes(e.rt.screen, 271, 17, 7, 2), strokes_of(cp866::from_utf8("Очистка")));
  });
  step("Esc", [&](Editor& e) {
    std::vector<int> after = area(e.rt.screen, 0, 0, 319, 29);
    // The snapshot was taken with the mark at column 40, and two moves followed, so it is
    // corrected before comparing. The area is 320 wide, which makes (40,10) index 10 * 320 + 40.
    before[10 * 320 + 40] = 1;  // the point left, in its own colour again
    before[10 * 320 + 42] = 3;  // the mark moved on
    EXPECT_EQ(after, before);
  });
  run();
}

TEST_F(DrawingTest, InTextModeLettersTypeInsteadOfStartingCommands) {
  // Two separate presses of Right go from item 3 to the text item; in a single step they could
  // merge into one.
  each("Right Right Enter");  // "Текст": text mode on
  step("Esc", [&](Editor& e) { EXPECT_EQ(e.state.text_mode, 1); });
  // "p" and "x" are the fill and circle commands elsewhere; here each of the four letters only
  // advances the cursor by the step, 160 to 164.
  step("\"pbcx\"", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    EXPECT_EQ(e.state.cursor_x, 164) << "four characters typed with step 1";
  });
  // Space is typed as a character too, so it starts no line, while Enter below keeps its role as
  // the pen switch.
  step("Space", [&](Editor& e) { EXPECT_EQ(e.state.line_pending, 0); });
  step("Enter", [&](Editor& e) { EXPECT_EQ(e.state.pen_down, 1); });
  run();
}

TEST_F(DrawingTest, InTextModeTheKeypadTypesDigitsWithNumLockOn) {
  each("Right Right Enter Esc", [&](Editor& e) { EXPECT_TRUE(e.state.text_mode); });
  // With the light off, keypad 1 and 7 would be the diagonal moves End and Home, so the unchanged
  // row shows that they arrived as digits.
  step("NumLock Num5 Num1 Num7", [&](Editor& e) {
    EXPECT_EQ(e.state.cursor_x, 163) << "5, 1 and 7 typed with step 1";
    EXPECT_EQ(e.state.cursor_y, 100);
    EXPECT_FALSE(e.state.pen_down);
  });
  step("NumLock Num5", [&](Editor& e) {
    EXPECT_EQ(e.state.cursor_x, 163);
    EXPECT_TRUE(e.state.pen_down) << "with the light off keypad 5 is the pen again";
  });
  run();
}

TEST_F(DrawingTest, MinusInTextModeAlsoCancelsAPendingLine) {
  start_blank();
  each("Space Right", [&](Editor& e) { EXPECT_EQ(e.state.line_pending, 1); });
  // The pending line has to survive the trip through the menu and the change of mode, since its
  // start at 160 is still to be restored by the minus that follows.
  each("Esc Right Right Enter Esc", [&](Editor& e) { EXPECT_EQ(e.state.text_mode, 1); });
  step("\"-\"", [&](Editor& e) {
    EXPECT_EQ(e.state.line_pending, 0);
    EXPECT_EQ(rt::read_pixel(e.rt.screen, 160, 100), 0);
  });
  run();
}

}  // namespace
}  // namespace zgr::testing
