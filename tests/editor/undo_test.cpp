// Undo and redo through the key scripts zgr-run runs: every kind of step undone and redone
// exactly, a stroke and a line as one step each, the pending line and the colour under the
// cursor afterwards, menu mode, banks kept apart, at least 100 steps, and Ctrl+Z, Ctrl+Y and
// Ctrl+Shift+Z never opening the colour chooser.
#include "core/undo_steps.h"
#include "tools_fixture.h"

namespace zgr::testing {
namespace {

// The picture as a save would write it: the cursor point in its own colour.
Screen picture_of(const Editor& e) {
  Screen s = e.rt.screen;
  const EditorState& st = e.state;
  if (rt::on_screen(st.cursor_x, st.cursor_y) && st.under_colour >= 0)
    rt::write_pixel(s, st.cursor_x, st.cursor_y, st.under_colour);
  return s;
}

class UndoTest : public ToolTest {
 protected:
  // Drawing mode over the test pattern at (x, y); undo starts from that picture.
  void start_drawing(int x = 100, int y = 100, Screen picture = screen_of(test_pattern)) {
    start_at(x, y, picture);
    step("", [this](Editor& e) { e.history.bank[e.state.current_bank].start(picture_, {}); });
  }
  // The screen is `picture` with the mark at the cursor, drawn from the colour under it.
  void expect_shown(const Editor& e, const Screen& picture, const std::string& what) {
    EXPECT_EQ(screen_difference(screen(), with_mark(picture, e.state.cursor_x, e.state.cursor_y)),
              "")
        << what;
    if (rt::on_screen(e.state.cursor_x, e.state.cursor_y)) {
      EXPECT_EQ(e.state.under_colour, rt::read_pixel(picture, e.state.cursor_x, e.state.cursor_y))
          << what << ": the colour under the cursor";
    }
  }
  void text_mode_on() { each("Esc Right Right Enter Esc"); }  // "Текст" is two right of 3
};

TEST_F(UndoTest, EveryKindOfStepIsUndoneAndRedoneExactly) {
  struct Case {
    const char* name;
    const char* setup;    // words before the step
    const char* command;  // the words of the one step
    const char* redo;     // the word that brings it back
  };
  const Case cases[] = {
      {"fill", "", "\"p\"", "Ctrl+Y"},
      {"line", "", "Space Right Right Down Space", "Ctrl+Y"},
      {"circle", "", "\"c\" Up Up Up Enter", "Ctrl+Shift+Z"},
      {"repeated circle", "\"c\" Up Up Esc", "\"x\"", "Ctrl+Y"},
      {"stamp", "", "\"b\" Up Up Right Right Enter Right Right Right Right \"p\" Esc", "Ctrl+Y"},
      {"stamp of a mirrored block", "", "\"b\" Up Right Right Enter \"h\" \"v\" \"o\" Esc",
       "Ctrl+Y"},
      {"stroke", "", "Enter Right Right Down Down Left Enter", "Ctrl+Y"},
      {"stroke by keypad 5", "", "Num5 Up Up Num5", "Ctrl+Shift+Z"},
      {"cancelled line", "Space Right Right", "\"-\"", "Ctrl+Y"},
      {"clear", "", "Esc Enter \"y\"", "Ctrl+Y"},
      {"typed character", "Esc Right Right Enter Esc", "\"W\"", "Ctrl+Y"},
      {"typed dash", "Space Right Right Esc Right Right Enter Esc", "\"-\"", "Ctrl+Y"},
      {"blanked cell", "Esc Right Right Enter Esc", "Space", "Ctrl+Y"},
      {"step back", "Esc Right Right Enter Esc Right Right", "Backspace", "Ctrl+Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    new_script();
    start_drawing();
    if (*c.setup) each(c.setup);
    Screen before{}, after{};
    PendingLine line_before, line_after;
    const auto line_now = [](const Editor& e) {
      const EditorState& s = e.state;
      return PendingLine{s.line_pending, s.line_start_x, s.line_start_y, s.line_start_colour};
    };
    step("", [&](Editor& e) {
      before = picture_of(e);
      line_before = line_now(e);
    });
    each(c.command, [&](Editor& e) {
      after = picture_of(e);
      line_after = line_now(e);
      EXPECT_NE(screen_difference(after, before), "") << "the step changed nothing";
    });
    each("Ctrl+Z", [&](Editor& e) {
      EXPECT_EQ(e.waiting_loop, "drawing");
      expect_shown(e, before, "undone");
      EXPECT_EQ(line_now(e), line_before) << "the pending line of the picture undone to";
    });
    each(c.redo, [&](Editor& e) {
      expect_shown(e, after, "redone");
      EXPECT_EQ(line_now(e), line_after);
    });
    run();
  }
}

TEST_F(UndoTest, AStrokeFromPenDownToPenUpIsOneStepWithItsLastPoint) {
  start_drawing(50, 50);
  each("Enter Right Right Right Enter Right Right");
  each("Ctrl+Z", [&](Editor& e) {
    expect_shown(e, picture_, "the whole stroke, its last point (53,50) too, undone");
    EXPECT_FALSE(e.state.pen_down);
  });
  each("Ctrl+Z", [&](Editor& e) { expect_shown(e, picture_, "nothing further back"); });
  run();
}

TEST_F(UndoTest, UndoDuringAStrokeOrALineEndsItThere) {
  start_drawing(50, 50);
  // Pen still down: the stroke so far goes; the pen stays down and paints from the next move.
  each("Enter Right Right Ctrl+Z", [&](Editor& e) {
    expect_shown(e, picture_, "the stroke so far undone");
    EXPECT_TRUE(e.state.pen_down);
  });
  each("Right", [&](Editor& e) {
    EXPECT_EQ(pixel(52, 50), e.state.draw_colour) << "the pen paints the point it leaves";
    EXPECT_EQ(pixel(51, 50), rt::read_pixel(picture_, 51, 50)) << "the undone stroke stays off";
  });
  const int dot = rt::read_pixel(picture_, 53, 50) < 3 ? 3 : 0;  // the mark's colour there
  each("Enter Ctrl+Z Space Down Down", [&](Editor& e) {
    EXPECT_TRUE(e.state.line_pending);
    EXPECT_EQ(pixel(53, 50), dot) << "the start dot";
  });
  each("Ctrl+Z", [&](Editor& e) {
    EXPECT_FALSE(e.state.line_pending) << "the line undone with its dot";
    expect_shown(e, picture_, "the start dot gone");
  });
  each("Ctrl+Y", [&](Editor& e) {
    EXPECT_TRUE(e.state.line_pending) << "redone: the line is pending again from its dot";
    EXPECT_EQ(e.state.line_start_x, 53);
    EXPECT_EQ(pixel(53, 50), dot);
  });
  each("Space", [&](Editor& e) {
    EXPECT_FALSE(e.state.line_pending);
    EXPECT_EQ(pixel(53, 51), e.state.draw_colour) << "the line from the redone start";
  });
  run();
}

TEST_F(UndoTest, MenuModeUndoesUnderThePanel) {
  // A fill that reaches rows 0..29, which the panel covers in menu mode.
  start_drawing(10, 5, Screen{});
  Screen filled{};
  each("\"p\"", [&](Editor& e) { filled = picture_of(e); });
  each("Esc");
  Screen panel{};
  step("", [&](Editor&) { panel = screen(); });
  each("Ctrl+Z", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "menu");
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 320; ++x) ASSERT_EQ(pixel(x, y), rt::read_pixel(panel, x, y));
    for (int y = 30; y < 200; ++y)
      for (int x = 0; x < 320; ++x) ASSERT_EQ(pixel(x, y), 0) << x << "," << y;
  });
  each("Esc", [&](Editor& e) { expect_shown(e, Screen{}, "the fill undone in menu mode"); });
  each("Esc Ctrl+Shift+Z Esc",
       [&](Editor& e) { expect_shown(e, filled, "and redone in menu mode"); });
  run();
}

TEST_F(UndoTest, EachBankKeepsItsOwnSteps) {
  start_drawing(100, 100);
  Screen bank1{};
  each("\"p\"", [&](Editor& e) { bank1 = picture_of(e); });
  each("F2 Enter Right Right Enter Ctrl+Z Ctrl+Z", [&](Editor& e) {
    expect_shown(e, Screen{}, "bank 2's stroke undone, and nothing of bank 1");
  });
  each("F1", [&](Editor& e) { expect_shown(e, bank1, "bank 1 keeps its fill"); });
  each("Ctrl+Z", [&](Editor& e) { expect_shown(e, picture_, "bank 1's fill undone"); });
  each("F2 Ctrl+Y", [&](Editor& e) {
    EXPECT_EQ(pixel(100, 100), e.state.draw_colour) << "bank 2's stroke redone";
  });
  run();
}

TEST_F(UndoTest, AStampInAnotherBankIsThatBanksStep) {
  start_drawing(100, 100);
  each("\"b\" Up Right Enter F3 \"p\" Esc");
  each("Ctrl+Z", [&](Editor& e) { expect_shown(e, Screen{}, "bank 3 blank again"); });
  each("F1", [&](Editor& e) { expect_shown(e, picture_, "bank 1 never changed"); });
  run();
}

TEST_F(UndoTest, AHundredAndTwentyTypedCharactersAreUndoneOneByOne) {
  start_drawing(2, 150, Screen{});
  text_mode_on();
  Screen after_one{};
  each("\"a\"", [&](Editor& e) { after_one = picture_of(e); });
  std::string more;
  for (int i = 1; i < 120; ++i) more += i % 2 ? "\"b\" " : "\"c\" ";
  step(more);
  std::string undo;
  for (int i = 1; i < 120; ++i) undo += "Ctrl+Z ";
  step(undo, [&](Editor& e) {
    expect_shown(e, after_one, "back to the first character");
    EXPECT_EQ(e.history.bank[1].undo_steps(), 1u);
    EXPECT_EQ(e.history.bank[1].redo_steps(), 119u);
  });
  each("Ctrl+Z", [&](Editor& e) { expect_shown(e, Screen{}, "and to the blank picture"); });
  run();
}

TEST_F(UndoTest, CtrlWithZOrYNeverOpensTheColourChooser) {
  start_drawing(100, 100);
  // In drawing mode, the block tool and the circle tool, where Ctrl alone opens the chooser.
  for (const char* chord : {"Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z"}) {
    each(chord, [&](Editor& e) {
      EXPECT_EQ(e.waiting_loop, "drawing") << chord;
      EXPECT_EQ(e.state.draw_colour, 3);
    });
    each(std::string("\"b\" ") + chord,
         [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "block-select"); });
    each(std::string("Esc \"c\" ") + chord, [&](Editor& e) {
      EXPECT_EQ(e.waiting_loop, "drawing") << "the key ends the circle tool, as any key does";
    });
  }
  each("Ctrl", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "chooser") << "Ctrl alone still does"; });
  run();
}

TEST_F(UndoTest, SaveAndLoadMarkTheBankSaved) {
  start_drawing(100, 100);
  each("\"p\"", [&](Editor& e) { EXPECT_TRUE(bank_unsaved(e, 1)); });
  // Save as "a": the slider goes from item 3 to item 1.
  each("Esc Left Left Enter \"a\" Enter", [&](Editor& e) { EXPECT_FALSE(bank_unsaved(e, 1)); });
  // A stroke in colour 1, over the white the fill left.
  each("Ctrl \"2\" Enter Right",
       [&](Editor& e) { EXPECT_TRUE(bank_unsaved(e, 1)) << "a stroke under way"; });
  each("Enter Ctrl+Z", [&](Editor& e) { EXPECT_FALSE(bank_unsaved(e, 1)) << "back to the saved"; });
  each("Ctrl+Z", [&](Editor& e) { EXPECT_TRUE(bank_unsaved(e, 1)) << "before the save"; });
  each("F2", [&](Editor& e) {
    EXPECT_TRUE(bank_unsaved(e, 1));
    EXPECT_FALSE(bank_unsaved(e, 2));
  });
  each("Esc Right Enter \"a\" Enter", [&](Editor& e) {
    EXPECT_FALSE(bank_unsaved(e, 2)) << "a load is a picture in a file";
    EXPECT_NE(screen_difference(screen(), with_mark(Screen{}, 100, 100)), "");
  });
  each("Ctrl+Z", [&](Editor& e) {
    expect_shown(e, Screen{}, "the load undone");
    EXPECT_TRUE(bank_unsaved(e, 2));
  });
  run();
}

}  // namespace
}  // namespace zgr::testing
