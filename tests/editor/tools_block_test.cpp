// The block tool: the selection and its limits, taking the block, the marker, moving, the five
// stamps, Esc from either stage, keys that wait for the tool's end, and starts off the screen.
#include "tools/block_tool.h"

#include "tools_fixture.h"

namespace zgr::testing {
namespace {

// Colours run from 0 to 3, so 3 - c swaps 0 with 3 and 1 with 2. The two ignored parameters are
// the position that change_box passes to each callback.
int invert(int c, int, int) {
  return 3 - c;
}

// Builds the expected marker and stamps from picture_, which holds the picture without the cursor
// mark. A test must call taken_at before it uses block or with_marker; otherwise both read from
// corner (0, 0).
class BlockToolTest : public ToolTest {
 protected:
  // The block as taken: the picture's rectangle with its top-left corner at (left, top).
  void taken_at(int left, int top) {
    block_left_ = left;
    block_top_ = top;
  }
  // i counts columns to the right and j rows down from the corner given to taken_at. The pixel is
  // read from picture_ at the time of the call, so picture_ must still show what was there when
  // the block was taken.
  int block(int i, int j) const {
    return rt::read_pixel(picture_, block_left_ + i, block_top_ + j);
  }

  // `base` with the marker of the taken block (dx x dy beyond its corner) at top-left (x, y).
  Screen with_marker(Screen base, int x, int y, int dx, int dy) const {
    // The marker is the inverted block XORed onto the picture. Where the picture still equals the
    // block the result is 3 for each colour: 1 ^ (3 - 1) = 3. Elsewhere it varies: picture 1 under
    // block 3 gives 1 ^ 0 = 1. XORing the same value a second time gives the picture back.
    change_box(base, x, y, x + dx, y + dy,
               [&](int c, int px, int py) { return c ^ (3 - block(px - x, py - y)); });
    return base;
  }

  int block_left_ = 0, block_top_ = 0;
};

// The cursor is the rectangle's bottom-left corner, so a start at (100, 50) covers columns 100 to
// 101 and rows 49 to 50.
TEST_F(BlockToolTest, FreshSelectionIsTwoByTwoInvertedWithTheCursorAtItsBottomLeft) {
  start_at(100, 50);
  each("\"b\"", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "block-select");
    // dx and dy count the pixels beyond the corner, not the size: 1 means two columns or rows, and
    // 0 means one.
    EXPECT_EQ(e.block.dx, 1);
    EXPECT_EQ(e.block.dy, 1);
    EXPECT_EQ(e.block.taken, 0);
    // picture_ carries no cursor mark, so the comparison also fails if the mark is still on the
    // screen.
    Screen want = picture_;
    change_box(want, 100, 49, 101, 50, invert);
    expect_screen(want, "the 2x2 rectangle inverted and the mark gone");
  });
  run();
}

TEST_F(BlockToolTest, SelectionGrowsAndShrinksByStepWithinItsLimitsAndClamps) {
  struct Case {
    const char* what;
    int x, y;
    const char* keys;
    int dx, dy;
  };
  // The top row is y - dy and the right column x + dx. In the first case dy goes 1, 3, then 12,
  // which is cut to 5 because 5 - 5 is row 0. In the second pair dx would be 10 and is cut to 9,
  // as 310 + 9 = 319. With step 3 and then 2, growing gives 1, 4, 7 and shrinking gives 5.
  const Case cases[] = {
      {"Up clamps the top to row 0", 100, 5, "Alt \"2\" Up Alt \"9\" Up", 1, 5},
      {"Up with the top on row 0 changes nothing", 100, 5, "Alt \"9\" Up Up", 1, 5},
      {"Right clamps the right side to column 319", 310, 100, "Alt \"9\" Right", 9, 1},
      {"Right at column 319 changes nothing", 310, 100, "Alt \"9\" Right Right", 9, 1},
      {"Left at width 2 changes nothing", 100, 100, "Left", 1, 1},
      {"Down at height 2 changes nothing", 100, 100, "Down", 1, 1},
      {"Left and Down clamp to 1", 100, 100, "Alt \"4\" Right Right Up Alt \"9\" Left Down", 1, 1},
      {"Up, Right grow and Left, Down shrink by step", 100, 100,
       "Alt \"3\" Right Right Up Up Alt \"2\" Left Down", 5, 5},
      {"the cursor corner stays in the bottom row", 0, 199, "Alt \"9\" Up Right Up", 10, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    new_script();
    start_at(c.x, c.y);
    each(std::string("\"b\" ") + c.keys, [&](Editor& e) {
      EXPECT_EQ(e.block.dx, c.dx);
      EXPECT_EQ(e.block.dy, c.dy);
      // Resizing moves only the top and right sides; the cursor corner must stay where the
      // selection started.
      EXPECT_EQ(e.state.cursor_x, c.x);
      EXPECT_EQ(e.state.cursor_y, c.y);
      Screen want = picture_;
      // The box is rebuilt from a clean picture, so a highlight left over from an earlier, larger
      // or smaller rectangle shows up as a difference.
      change_box(want, c.x, c.y - c.dy, c.x + c.dx, c.y, invert);
      expect_screen(want, "only the rectangle inverted");
    });
    run();
  }
}

TEST_F(BlockToolTest, EscDuringSelectionLeavesThePictureAsItWas) {
  start_at(100, 100);
  set_step(5);
  // With step 5 the rectangle reaches dx 11 and dy 6 before Esc, so three redraws have to be
  // undone without a trace.
  each("\"b\" Up Right Right Esc", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    EXPECT_EQ(e.block.taken, 0);
    EXPECT_EQ(e.state.cursor_x, 100);
    EXPECT_EQ(e.state.cursor_y, 100);
    expect_screen(picture_marked(e), "the picture and the mark");
  });
  run();
}

TEST_F(BlockToolTest, TakingShowsASolidColour3MarkerAndHoldsTheBlock) {
  start_at(100, 100);
  set_step(5);
  // Step 5 takes dx and dy from 1 to 6, so the block is 7 x 7 and covers columns 100 to 106 and
  // rows 94 to 100.
  each("\"b\" Up Right Enter", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "block-move");
    EXPECT_EQ(e.block.taken, 1);
    // ASSERT rather than EXPECT here and on the image sizes: the loops below index the buffers as
    // 7 x 7 and must not run over images of another size.
    ASSERT_EQ(e.block.dx, 6);
    ASSERT_EQ(e.block.dy, 6);
    Screen want = picture_;
    // The marker lies where the block was taken, so each pixel is c ^ (3 - c) = 3, whatever the
    // picture holds.
    change_box(want, 100, 94, 106, 100, [](int, int, int) { return 3; });
    expect_screen(want, "a solid colour-3 rectangle over the picture");
    ASSERT_EQ(e.block_image.width(), 7);
    ASSERT_EQ(e.block_image.height(), 7);
    for (int j = 0; j < 7; ++j)
      for (int i = 0; i < 7; ++i) {
        // Two images are held at once: block_image is the plain copy that stamps start from, and
        // work_image is its inverse, the value XORed to show the marker. A pixel of 1 is 1 in the
        // first and 2 in the second.
        const int p = rt::read_pixel(picture_, 100 + i, 94 + j);
        ASSERT_EQ(buffer_pixel(e.block_image, i, j), p) << i << "," << j;
        ASSERT_EQ(buffer_pixel(e.work_image, i, j), 3 - p) << i << "," << j;
      }
  });
  run();
}

TEST_F(BlockToolTest, MovingAwayAndBackLeavesThePictureUnchanged) {
  start_at(100, 100);
  taken_at(100, 96);
  set_step(3);
  // Step 3 makes dx and dy 4, so the block's corner is (100, 96). The moves then take the cursor
  // to 100 + 6 = 106 and 100 - 3 = 97, which puts the marker's top at 97 - 4 = 93.
  each("\"b\" Up Right Enter Right Right Up", [&](Editor& e) {
    EXPECT_EQ(e.state.cursor_x, 106);
    EXPECT_EQ(e.state.cursor_y, 97);
    expect_screen(with_marker(picture_, 106, 93, 4, 4), "the marker moved, the picture behind it");
  });
  each("Left Left Down", [&](Editor&) {
    // These moves are the exact reverse of the earlier ones. Any pixel not restored on the way
    // would break the solid rectangle or show outside it.
    Screen want = picture_;
    change_box(want, 100, 96, 104, 100, [](int, int, int) { return 3; });
    expect_screen(want, "solid again at the place of taking");
  });
  each("Esc", [&](Editor& e) {
    EXPECT_EQ(e.block.taken, 0);
    expect_screen(picture_marked(e), "the picture and the mark");
  });
  run();
}

TEST_F(BlockToolTest, EachStampingKeyPutsTheBlockWithItsAction) {
  struct Case {
    const char* key;
    // Gives the pixel expected after a stamp, from the picture's pixel and the block's pixel at
    // the same place.
    int (*stamp)(int picture, int block);
  };
  // With picture 1 and block 2, P gives 2, O gives 3, R gives 1, A gives 0 and X gives 3. Both
  // letter cases are listed because each must act the same.
  const Case cases[] = {
      {"\"p\"", [](int, int b) { return b; }},       {"\"P\"", [](int, int b) { return b; }},
      {"\"o\"", [](int p, int b) { return p | b; }}, {"\"O\"", [](int p, int b) { return p | b; }},
      {"\"r\"", [](int, int b) { return 3 - b; }},   {"\"R\"", [](int, int b) { return 3 - b; }},
      {"\"a\"", [](int p, int b) { return p & b; }}, {"\"A\"", [](int p, int b) { return p & b; }},
      {"\"x\"", [](int p, int b) { return p ^ b; }}, {"\"X\"", [](int p, int b) { return p ^ b; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    new_script();
    start_at(100, 100);
    taken_at(100, 95);
    // Step 4 gives dx = dy = 5 with the corner at (100, 95). Three Rights and two Downs bring the
    // cursor to (112, 108), so the stamp covers columns 112 to 117 and rows 103 to 108.
    set_step(4);
    // A 6 x 6 block, moved clear of the place it was taken from.
    each("\"b\" Up Right Enter Right Right Right Down Down", [&](Editor& e) {
      EXPECT_EQ(e.state.cursor_x, 112);
      EXPECT_EQ(e.state.cursor_y, 108);
    });
    Screen stamped = screen_of(test_pattern);
    change_box(stamped, 112, 103, 117, 108,
               [&](int p, int x, int y) { return c.stamp(p, block(x - 112, y - 103)); });
    // After a stamp the marker is XORed over the new pixels, not the old ones. P therefore leaves
    // it solid, b ^ (3 - b) = 3, while R leaves it all 0, since the stamp and the marker are then
    // equal.
    each(c.key, [&, stamped](Editor& e) {
      EXPECT_EQ(e.waiting_loop, "block-move");
      expect_screen(with_marker(stamped, 112, 103, 5, 5), "the marker over the stamp");
    });
    each("Esc", [&, stamped](Editor& e) {
      EXPECT_EQ(e.waiting_loop, "drawing");
      EXPECT_EQ(e.block.taken, 0);
      EXPECT_EQ(e.state.cursor_x, 112) << "the cursor stays at the block's bottom-left corner";
      EXPECT_EQ(e.state.cursor_y, 108);
      // The colour under the cursor must come from the stamped picture; the old picture's pixel
      // would undo part of the stamp once the mark is taken off.
      EXPECT_EQ(e.state.under_colour, rt::read_pixel(stamped, 112, 108));
      expect_screen(with_mark(stamped, 112, 108), "the stamp stays, the mark contrasts");
    });
    run();
  }
}

TEST_F(BlockToolTest, StampsThatGiveThePictureBack) {
  struct Case {
    const char* what;
    const char* keys;
  };
  // X undoes itself because p ^ b ^ b = p. At the place of taking b equals p, so P, O and A change
  // nothing. R puts 3 - p there however often it is pressed, and P then puts p back.
  const Case cases[] = {
      {"X twice at one place", "Right Right \"x\" \"x\""},
      {"P at the place of taking", "\"p\""},
      {"O at the place of taking", "\"o\""},
      {"A at the place of taking", "\"a\""},
      {"R twice then P at the place of taking", "\"r\" \"r\" \"p\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    new_script();
    start_at(150, 120);
    // Step 7 gives a 9 x 9 block. In the X case two Rights move it 14 columns, clear of where it
    // was taken, so the block and the picture under it differ.
    set_step(7);
    each(std::string("\"b\" Up Right Enter ") + c.keys + " Esc", [&](Editor& e) {
      EXPECT_EQ(e.block.taken, 0);
      expect_screen(picture_marked(e), "the picture as it was");
    });
    run();
  }
}

TEST_F(BlockToolTest, MovesStopAtTheScreenEdgesWithTheBlockWhole) {
  struct Case {
    const char* what;
    int x, y;
    const char* keys;
    int want_x, want_y;
  };
  // The block is 2 x 2, so the cursor can go from column 0 to 318 and from row 1 to 199. With step
  // 9, 3 - 9 stops at 0, 8 - 9 at 1, 310 + 9 at 318 and 195 + 9 at 199.
  const Case cases[] = {
      {"Left clamps to column 0", 3, 100, "Left", 0, 100},
      {"Left at column 0 changes nothing", 3, 100, "Left Left", 0, 100},
      {"Up clamps the top to row 0", 100, 8, "Up", 100, 1},
      {"Up with the top on row 0 changes nothing", 100, 8, "Up Up", 100, 1},
      {"Right clamps the right side to column 319", 310, 100, "Right", 318, 100},
      {"Right at column 319 changes nothing", 310, 100, "Right Right", 318, 100},
      {"Down clamps to row 199", 100, 195, "Down", 100, 199},
      {"Down at row 199 changes nothing", 100, 195, "Down Down", 100, 199},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    new_script();
    start_at(c.x, c.y);
    // The block is taken at its starting size, so its top is one row above the cursor.
    taken_at(c.x, c.y - 1);
    set_step(9);
    each(std::string("\"b\" Enter ") + c.keys, [&](Editor& e) {
      EXPECT_EQ(e.state.cursor_x, c.want_x);
      EXPECT_EQ(e.state.cursor_y, c.want_y);
      expect_screen(with_marker(picture_, c.want_x, c.want_y - 1, 1, 1), "the marker moved");
    });
    each("Esc", [&](Editor& e) {
      // On leaving, the colour must be read at the block's final corner, not where the tool was
      // started.
      EXPECT_EQ(e.state.under_colour, rt::read_pixel(picture_, c.want_x, c.want_y));
      expect_screen(picture_marked(e), "the picture with the mark at the block's corner");
    });
    run();
  }
}

TEST_F(BlockToolTest, ChoosersRunInBothStagesAndANewStepAppliesToTheNextArrow) {
  start_at(100, 100);
  each("\"b\" Ctrl", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "chooser"); });
  each("\"2\"", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "block-select");
    // The chooser's keys count from 1 and the colours from 0, so key 2 selects colour 1.
    EXPECT_EQ(e.state.draw_colour, 1);
  });
  // The new step counts from the next arrow: dy goes from 1 to 1 + 6 = 7.
  each("Alt \"6\" Up", [&](Editor& e) { EXPECT_EQ(e.block.dy, 7); });
  each("Enter Alt", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "chooser"); });
  each("\"2\" Right", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "block-move");
    EXPECT_EQ(e.state.cursor_x, 102);
    // The block was taken with dy 7 from row 100, so its top row is 93. The later step of 2 only
    // moves it from column 100 to 102.
    taken_at(100, 93);
    expect_screen(with_marker(picture_, 102, 93, 1, 7), "the chooser box left no trace");
  });
  run();
}

// Trapped keys that the selection's window does not list wait for the drawing loop; F1..F5 are
// listed in the move stage.
TEST_F(BlockToolTest, BankKeysWaitDuringSelectionAndSwitchWithTheMarkerWhileMoving) {
  start_at(100, 100);
  // Neither key may act yet: the bank is still 1 and the cursor has not moved, though both were
  // pressed before this check.
  each("\"b\" F2 Home", [&](Editor& e) {
    EXPECT_EQ(e.state.current_bank, 1);
    EXPECT_EQ(e.state.cursor_x, 100);
    EXPECT_EQ(e.waiting_loop, "block-select");
  });
  // Esc ends the selection, and the two held keys then run: F2 shows bank 2 and Home moves the
  // cursor from (100, 100) to (99, 99).
  each("Esc", [&](Editor& e) {
    EXPECT_EQ(e.state.current_bank, 2) << "served by the drawing loop's first window";
    EXPECT_EQ(e.state.cursor_x, 99) << "Home moved the cursor up-left";
    EXPECT_EQ(e.state.cursor_y, 99);
    expect_screen(with_mark(Screen{}, 99, 99), "blank bank 2 with the mark");
  });
  // The tool now starts at (99, 99). One Up makes dy 2, so the block covers columns 99 to 100 and
  // rows 97 to 99.
  each("F1 \"b\" Up Enter F2", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "block-move");
    EXPECT_EQ(e.state.current_bank, 2);
    Screen want{};
    change_box(want, 99, 97, 100, 99,
               [&](int, int x, int y) { return 3 - rt::read_pixel(picture_, x, y); });
    expect_screen(want, "the marker over blank bank 2 shows the inverted block");
  });
  run();
}

TEST_F(BlockToolTest, HarnessNamesTheToolsLoops) {
  // The first Esc has no state line after it, so the five state commands match the five modes
  // expected below.
  run_text("Esc\n\"b\"\nstate\nEnter\nstate\nEsc\nstate\n\"c\"\nstate\nEsc\nstate\n");
  std::istringstream lines(output());
  std::vector<std::string> modes;
  for (std::string line; std::getline(lines, line);)
    modes.push_back(line.substr(0, line.find(' ')));
  EXPECT_EQ(modes, (std::vector<std::string>{"mode=block-select", "mode=block-move", "mode=drawing",
                                             "mode=circle", "mode=drawing"}));
}

// A press at a limit puts nothing at all. With the rectangle partly off the screen every PUT of
// it would be reported, so an error box tells a redraw that the screen alone cannot show.
TEST_F(BlockToolTest, PressesAtTheLimitsPutNothingEvenOffTheScreen) {
  struct Case {
    const char* what;
    int x, y;
    bool moving;
    const char* key;
  };
  // Each start puts one side off the screen, column 320 for x = 319 or row -1 for y = 0, while the
  // side under test is already at its limit.
  const Case cases[] = {
      {"selection: Left at width 2", 319, 100, false, "Left"},
      {"selection: Down at height 2", 319, 100, false, "Down"},
      {"selection: Up with the top on row 0", 319, 1, false, "Up"},
      {"selection: Right touching column 319", 318, 0, false, "Right"},
      {"moving: Up with the top on row 0", 319, 1, true, "Up"},
      {"moving: Left at column 0", 0, 0, true, "Left"},
      {"moving: Right touching column 319", 318, 0, true, "Right"},
      {"moving: Down at row 199", 319, 199, true, "Down"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    new_script();
    start_at(c.x, c.y);
    // The start's GET and highlight fail; taking fails in all four steps.
    each(c.moving ? "\"b\" Esc Esc Enter Esc Esc Esc Esc" : "\"b\" Esc Esc");
    // A single PUT attempted by this key would leave the editor waiting in the error box instead
    // of in the tool's own loop.
    each(c.key, [&](Editor& e) {
      EXPECT_EQ(e.waiting_loop, c.moving ? "block-move" : "block-select") << "nothing reported";
      EXPECT_EQ(e.state.cursor_x, c.x);
      EXPECT_EQ(e.state.cursor_y, c.y);
      EXPECT_EQ(e.block.dx, 1);
      EXPECT_EQ(e.block.dy, 1);
    });
    run();
  }
}

// Starts with the first rectangle off the screen: every GET and PUT of it is reported, the
// picture is not touched, and the clamps bring the rectangle onto the screen.
TEST_F(BlockToolTest, StartOnRow0ReportsEachFailureAndUpGivesAOneRowRectangle) {
  start_at(100, 0);
  each("\"b\"", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "error") << "the GET"; });
  each("Esc", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "error") << "the PUT of the highlight"; });
  each("Esc", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "block-select"); });
  // The rectangle covers rows -1 and 0. Up clamps dy to the cursor's row number, 0, so here it
  // shrinks the rectangle, but the old highlight is removed first and that PUT still fails.
  each("Up", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "error") << "removing the highlight"; });
  each("Esc", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "block-select");
    EXPECT_EQ(e.block.dy, 0);
    Screen want = picture_;
    change_box(want, 100, 0, 101, 0, invert);
    expect_screen(want, "a one-row rectangle highlighted");
  });
  each("Esc", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    expect_screen(picture_marked(e), "the picture as it was");
  });
  run();
}

TEST_F(BlockToolTest, StartInColumn319GivesAOneColumnBlockThatStamps) {
  start_at(319, 100);
  taken_at(319, 99);
  each("\"b\" Esc Esc", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "block-select"); });
  // Right clamps dx to 319 - 319 = 0. The Esc closes the error box from removing the old
  // highlight; it does not leave the selection.
  each("Right Esc", [&](Editor& e) {
    EXPECT_EQ(e.block.dx, 0);
    Screen want = picture_;
    change_box(want, 319, 99, 319, 100, invert);
    expect_screen(want, "a one-column rectangle highlighted");
  });
  // The step of 5 takes the column from 319 to 314. The marker's dx of 0 means a single column,
  // and its dy of 1 two rows.
  each("Enter Alt \"5\" Left", [&](Editor& e) {
    EXPECT_EQ(e.state.cursor_x, 314);
    expect_screen(with_marker(picture_, 314, 99, 0, 1), "a one-column marker");
  });
  each("\"p\" Esc", [&](Editor&) {
    Screen want = picture_;
    // The block has only column 0, and rows 99 and 100 of the screen are its rows 0 and 1.
    change_box(want, 314, 99, 314, 100, [&](int, int, int y) { return block(0, y - 99); });
    expect_screen(with_mark(want, 314, 100), "the column stamped");
  });
  run();
}

// A failed GET must not leave an earlier image in the buffer for the PUTs that follow: here the
// previous use of the tool at the same place left a 1 x 2 image that would fit.
TEST_F(BlockToolTest, FailedStartNeverPutsAnImageLeftByAnEarlierUse) {
  start_at(319, 100);
  // The first two Escs close the boxes from the start and the third the one from Right. The last
  // leaves the tool, with the one-column image still in work_image.
  each("\"b\" Esc Esc Right Esc Esc", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    EXPECT_EQ(e.work_image.width(), 1);
    // The picture changes under the earlier rectangle before the next start.
    rt::write_pixel(e.rt.screen, 319, 99, 3 - rt::read_pixel(e.rt.screen, 319, 99));
    // The screen now holds the changed pixel and also the cursor mark. Writing under_colour back
    // at the cursor removes the mark, since picture_ must be the picture alone.
    picture_ = e.rt.screen;
    rt::write_pixel(picture_, 319, 100, e.state.under_colour);
  });
  each("\"b\"", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "error") << "the GET"; });
  each("Esc", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "error") << "the PUT of the highlight"; });
  each("Esc", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "block-select");
    expect_screen(picture_, "nothing put from the earlier image");
  });
  // Leaving the selection also PUTs the rectangle back, and that fails too because its right
  // column is 320.
  each("Esc", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "error") << "the PUT that restores"; });
  each("Esc", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    expect_screen(picture_marked(e), "the picture as it was");
  });
  run();
}

// Typing can carry the cursor past the right edge: the tool reports and recovers, never writes
// outside the screen.
TEST_F(BlockToolTest, StartBeyondTheRightEdgeReportsAndLeavesThePicture) {
  start_at(160, 100);
  // The state is set directly. The mark at column 160 must be wiped before the cursor moves, or it
  // would stay in the picture. -1 is a value that no pixel has.
  step("", [](Editor& e) {
    e.gfx.PSET(e.state.cursor_x, e.state.cursor_y, e.state.under_colour);
    e.state.cursor_x = 330;
    e.state.under_colour = -1;
  });
  // B: the GET and the highlight fail; Right: removing fails, the width is clamped to -11 and
  // the new GET and highlight fail; Enter: the four steps of taking fail.
  each("\"b\" Esc Esc Right Esc Esc Esc Enter", [&](Editor& e) {
    // The right side is clamped to column 319, so dx becomes 319 - 330 = -11.
    EXPECT_EQ(e.block.dx, -11);
    EXPECT_EQ(e.waiting_loop, "error");
  });
  // One Esc for each failed step of taking. A further Esc would reach the move stage and leave the
  // tool.
  each("Esc Esc Esc Esc", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "block-move"); });
  // H with a negative width has no passes; its eight GETs and PUTs of the rectangle fail.
  each("\"h\" Esc Esc Esc Esc Esc Esc Esc Esc",
       [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "block-move"); });
  each("Esc", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "error") << "erasing the marker"; });
  each("Esc");
  step("", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    EXPECT_EQ(e.block.taken, 0);
    // The cursor is off the screen, so no mark is expected and the plain picture is compared.
    expect_screen(picture_, "the picture untouched");
  });
  run();
}

}  // namespace
}  // namespace zgr::testing
