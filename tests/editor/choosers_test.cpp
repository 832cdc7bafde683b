// The colour chooser (Ctrl) and the step chooser (Alt) in drawing mode.
#include "text/choosers.h"

#include "script_fixture.h"

namespace zgr::testing {
namespace {

// Scripts key presses against a running editor and checks its state and screen each time it waits
// for a key again. The constructor queues the keys that lead to a blank picture; later steps open
// a chooser, answer it, and read `waiting_loop` to see which loop has control. Nothing is pressed
// until run(), so the checks are lambdas that run inside it. A test that calls new_script() starts
// over and has to queue the opening keys itself.
class ChooserTest : public ScriptTest {
 protected:
  ChooserTest() { step("Enter \"y\""); }  // a blank picture in drawing mode
};

// For a refused key the last two fields hold the untouched starting state, colour 3 and step 1. A
// colour digit is stored less one ("4" gives 3), a step digit as it is.
struct DigitCase {
  const char* chooser;  // "Ctrl" or "Alt"
  const char* key;
  bool accepted;
  int draw_colour, step;  // the state after an accepted key
};

TEST_F(ChooserTest, AcceptedDigitsAreStoredAndOthersIgnored) {
  const DigitCase cases[] = {
      {"Ctrl", "\"1\"", true, 0, 1},
      {"Ctrl", "\"4\"", true, 3, 1},
      {"Ctrl", "\"2\"", true, 1, 1},
      {"Ctrl", "\"0\"", false, 3, 1},
      {"Ctrl", "\"5\"", false, 3, 1},
      {"Ctrl", "\"9\"", false, 3, 1},
      {"Alt", "\"1\"", true, 3, 1},
      {"Alt", "\"9\"", true, 3, 9},
      {"Alt", "\"0\"", false, 3, 1},
      {"Ctrl", "Enter", false, 3, 1},
      {"Ctrl", "\"a\"", false, 3, 1},
      {"Alt", "Space", false, 3, 1},
      {"Alt", "F6", false, 3, 1},
      {"Alt", "\"ж\"", false, 3, 1},
      // The keypad's digits with Num Lock on (switched off again after the key).
      {"Alt", "NumLock Num5 NumLock", true, 3, 5},
      {"Ctrl", "NumLock Num1 NumLock", true, 0, 1},
      {"Alt", "NumLock Num9 NumLock", true, 3, 9},
  };
  for (const DigitCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.chooser << " " << c.key);
    new_script();
    step("Enter \"y\"");
    step(c.chooser);
    step(c.key, [&](Editor& e) {
      // The loop name is needed as well as the values: Ctrl "4" and Alt "1" store what was already
      // there, so only the closed chooser shows that they were accepted.
      EXPECT_EQ(e.waiting_loop, c.accepted ? "drawing" : "chooser");
      EXPECT_EQ(e.state.draw_colour, c.draw_colour);
      EXPECT_EQ(e.state.step, c.step);
    });
    run();
  }
}

TEST_F(ChooserTest, BoxShowsTheQuestionInCyanAtTheTopRight) {
  struct Case {
    const char* key;
    const char* question;
    int x;
  };
  for (const Case& c : {Case{"Ctrl", "Цвет (1-4):", 276}, Case{"Alt", "Шаг (1-9):", 278}}) {
    SCOPED_TRACE(c.question);
    new_script();
    step("Enter \"y\"");
    step(c.key, [&](Editor& e) {
      // In CP866 each character is one byte, so size() gives the 11 and 10 characters to read
      // back; in UTF-8 the Cyrillic letters would make it 15 and 13.
      const std::string text = cp866::from_utf8(c.question);
      EXPECT_EQ(read_strokes(e.rt.screen, c.x, 8, static_cast<int>(text.size()), 3),
                strokes_of(text));
      // Two opposite corners and the column just left of the box pin its extent to columns
      // 274-319, rows 0-9.
      EXPECT_EQ(rt::read_pixel(e.rt.screen, 274, 0), 1);
      EXPECT_EQ(rt::read_pixel(e.rt.screen, 319, 9), 1);
      EXPECT_EQ(rt::read_pixel(e.rt.screen, 273, 5), 0);
    });
    run();
  }
}

TEST_F(ChooserTest, CornerComesBackUnchangedAndEscChangesNothing) {
  std::vector<int> before;
  step("", [&](Editor& e) {
    for (int y = 0; y < 12; ++y)
      for (int x = 270; x < 320; ++x) rt::write_pixel(e.rt.screen, x, y, (x * 3 + y) % 4);
    // Reaches ten columns left of the pattern and below it, so a restore that writes too wide an
    // area fails too.
    before = area(e.rt.screen, 260, 0, 319, 15);
  });
  // Both choosers are held to the one snapshot, so the second also shows that the first left
  // nothing behind.
  for (const char* chooser : {"Ctrl", "Alt"}) {
    step(chooser);
    step("Esc", [&](Editor& e) {
      EXPECT_EQ(e.waiting_loop, "drawing");
      EXPECT_EQ(area(e.rt.screen, 260, 0, 319, 15), before);
      EXPECT_EQ(e.state.draw_colour, 3);
      EXPECT_EQ(e.state.step, 1);
    });
  }
  run();
}

// The report of a broken glyph in the question takes strip_a and the pen for its own box; the
// rest of the question goes on inside the chooser's box, and the corner comes back when it closes.
TEST_F(ChooserTest, BrokenGlyphInTheQuestionIsReportedAndTheCornerStillComesBack) {
  const auto broken = static_cast<unsigned char>(cp866::from_utf8("Ц")[0]);  // in no message text
  // Only this letter, the first of the colour question, gets a bad drawing string, so opening the
  // chooser is what sets off the report.
  write_bytes("zgr.typ", test_font_file([&](int code) {
                return code == broken ? std::string("nu2q") : test_glyph(code);
              }));
  std::vector<int> before;
  // The pattern starts at column 150, not 270, so that damage further left than the chooser's own
  // box would show.
  step("", [&](Editor& e) {
    for (int y = 0; y < 12; ++y)
      for (int x = 150; x < 320; ++x) rt::write_pixel(e.rt.screen, x, y, (x * 3 + y) % 4);
    before = area(e.rt.screen, 150, 0, 319, 15);
  });
  step("Ctrl", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "error"); });
  step("Esc", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "chooser"); });
  step("\"2\"", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    EXPECT_EQ(e.state.draw_colour, 1);
    EXPECT_EQ(area(e.rt.screen, 150, 0, 319, 15), before);
  });
  run();
}

TEST_F(ChooserTest, NewStepAndColourShowFromTheNextMove) {
  // Step 5 takes the cursor from 160 to 165, and the point it leaves is painted in colour 1,
  // chosen with "2".
  each("Alt \"5\" Ctrl \"2\" Enter Right", [&](Editor& e) {
    EXPECT_EQ(e.state.cursor_x, 165);
    EXPECT_EQ(rt::read_pixel(e.rt.screen, 160, 100), 1);
  });
  run();
}

TEST_F(ChooserTest, CtrlInTheStepChooserOpensTheColourChooserOnlyAfterItCloses) {
  step("Alt");
  step("Ctrl", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "chooser");
    // Still the step chooser's question.
    EXPECT_EQ(read_strokes(e.rt.screen, 278, 8, 10, 3), strokes_of(cp866::from_utf8("Шаг (1-9):")));
  });
  // The held Ctrl is served as soon as "4" closes the first box, so the editor waits in a chooser
  // again, now with the other question.
  step("\"4\"", [&](Editor& e) {
    EXPECT_EQ(e.state.step, 4);
    EXPECT_EQ(e.waiting_loop, "chooser");
    EXPECT_EQ(read_strokes(e.rt.screen, 276, 8, 11, 3),
              strokes_of(cp866::from_utf8("Цвет (1-4):")));
  });
  step("\"3\"", [&](Editor& e) {
    EXPECT_EQ(e.state.draw_colour, 2);
    EXPECT_EQ(e.waiting_loop, "drawing");
  });
  run();
}

TEST_F(ChooserTest, CursorKeysWaitUntilTheChooserCloses) {
  step("Ctrl");
  step("Up Right", [&](Editor& e) {
    EXPECT_EQ(e.state.cursor_x, 160);
    EXPECT_EQ(e.state.cursor_y, 100);
  });
  // The digit closes the chooser, and both held moves are then made before the next wait:
  // (160,100) becomes (161,99).
  step("\"1\"", [&](Editor& e) {
    EXPECT_EQ(e.state.cursor_x, 161);
    EXPECT_EQ(e.state.cursor_y, 99);
  });
  run();
}

}  // namespace
}  // namespace zgr::testing
