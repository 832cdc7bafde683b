// The name box's shift and the yes/no prompts of "Очистка" and "Выход".
#include "text/prompts.h"

#include "script_fixture.h"

namespace zgr::testing {
namespace {

using PromptTest = ScriptTest;

// Enter on item 3 (selected at start-up) or item 7: the frame turns colour 2, the name moves
// 12 pixels left and "(Y/N)?" stands beside it.
TEST_F(PromptTest, PromptShowsTheShiftedNameAndTheQuestion) {
  struct Case {
    int item;
    const char* go;
    const char* name;
    // The shifted "Очистка" ends at 259 + 4 * 7 = 287 and "Выход" at 263 + 4 * 5 = 283, so the gap
    // before the question is 2 pixels for one and 3 for the other.
    int question_x;
  };
  for (const Case& c :
       {Case{3, "", "Очистка", 289}, Case{7, "Right Right Right Right", "Выход", 286}}) {
    SCOPED_TRACE(c.name);
    // Steps pile up until the script is reset; without this the second case would replay the first
    // one's keys before its own.
    new_script();
    each(c.go);
    step("Enter", [&](Editor& e) {
      EXPECT_EQ(e.waiting_loop, "prompt");
      const rt::DisplayMemory& s = e.rt.screen;
      const int frame = 24 * (c.item - 1) + 5;
      EXPECT_EQ(rt::read_pixel(s, frame, 5), 2);
      EXPECT_EQ(rt::read_pixel(s, frame + 20, 21), 2);
      const std::string name = cp866::from_utf8(c.name);
      const int n = static_cast<int>(name.size());
      // At 4 pixels a letter, a name centred on column 285 starts at 285 - 2 * n; the 12 is the
      // shift. CP866 takes one byte a letter, so size() counts letters.
      EXPECT_EQ(read_strokes(s, 285 - 2 * n - 12, 17, n, 2), strokes_of(name));
      EXPECT_EQ(read_strokes(s, c.question_x, 17, 6, 2), strokes_of("(Y/N)?"));
    });
    run();
  }
}

TEST_F(PromptTest, EscOtherLettersAndExtendedKeysDoNotAnswer) {
  each("Enter Esc \"жяЫ\" F6 Up Ctrl Alt Space Enter",
       [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "prompt"); });
  step("\"Y\"", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "drawing"); });
  run();
}

// The Russian layout types «Н» on the Y key and «Т» on the N key: they answer as Y and N.
TEST_F(PromptTest, TheRussianLettersOnTheYAndNKeysAnswer) {
  struct Case {
    const char* answer;
    const char* then;  // the loop that waits after "Очистка" is answered
  };
  for (const Case& c : {Case{"\"н\"", "drawing"}, Case{"\"Н\"", "drawing"}, Case{"\"т\"", "menu"},
                        Case{"\"Т\"", "menu"}}) {
    SCOPED_TRACE(c.answer);
    new_script();
    step("Enter");
    // The check holds c by reference and runs only inside run(), so run() has to stay in the loop
    // body.
    step(c.answer, [&](Editor& e) { EXPECT_EQ(e.waiting_loop, c.then); });
    run();
  }
}

TEST_F(PromptTest, NPutsThePanelBackAsItWas) {
  for (const char* answer : {"\"n\"", "\"N\""}) {
    SCOPED_TRACE(answer);
    new_script();
    std::vector<int> before;
    // Queued ahead of Enter, so it records the panel before the prompt touches it.
    step("", [&](Editor& e) { before = area(e.rt.screen, 0, 0, 319, 29); });
    step("Enter");
    step(answer, [&](Editor& e) {
      EXPECT_EQ(e.waiting_loop, "menu");
      EXPECT_EQ(area(e.rt.screen, 0, 0, 319, 29), before);
    });
    run();
  }
  new_script();
  std::vector<int> before;
  // Recorded after the moves, because the slider and the name now differ from those of item 3.
  each("Right Right Right Right", [&](Editor& e) { before = area(e.rt.screen, 0, 0, 319, 29); });
  each("Enter \"n\"", [&](Editor& e) { EXPECT_EQ(area(e.rt.screen, 0, 0, 319, 29), before); });
  run();
}

TEST_F(PromptTest, YesToClearLeavesOnlyTheMarkAndEntersDrawingMode) {
  each("Esc Space Right");  // a line pending: clearing keeps the state as it is
  each("Esc Enter \"y\"", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    rt::DisplayMemory blank{};
    // The position comes from the state because Right has moved the cursor; over black the mark is
    // colour 3.
    rt::write_pixel(blank, e.state.cursor_x, e.state.cursor_y, 3);
    EXPECT_EQ(e.rt.screen, blank);
    EXPECT_EQ(e.state.under_colour, 0);
  });
  run();
}

TEST_F(PromptTest, YesToExitClearsTheScreenAndEnds) {
  // Two steps left from item 3 reach 1, six right reach 7. The last key ends the editor, so the
  // results are read after the run.
  each("Left Left Right Right Right Right Right Right Enter \"Y\"");
  run_to_end();
  EXPECT_EQ(output(), "exit\n");
  EXPECT_EQ(screen(), rt::DisplayMemory{});
}

TEST_F(PromptTest, ShiftNameLeftCarriesTheStripAndFillsFromColumn312) {
  step("", [&](Editor& e) {
    rt::Graphics& g = e.gfx;
    g.LINE(258, 6, 312, 20, 0, rt::LineStyle::FilledBox);
    g.LINE(270, 8, 300, 18, 1, rt::LineStyle::FilledBox);
    // Column 312 gets a colour of its own, so the fill can't be mistaken for the box or the block.
    g.LINE(312, 6, 312, 20, 2);
    const std::vector<int> before = area(e.rt.screen, 246, 6, 312, 20);
    // The 43 columns 270 to 312 land on 258 to 300, which leaves 301 to 312 to fill.
    shift_name_left(e, 12, 43);
    const std::vector<int> after = area(e.rt.screen, 246, 6, 312, 20);
    const int w = 312 - 246 + 1;
    for (int y = 0; y < 15; ++y)
      for (int x = 246; x <= 312; ++x) {
        const int i = y * w + (x - 246);
        if (x < 258)
          ASSERT_EQ(after[i], before[i]) << "left of the strip's path " << x;
        else if (x <= 300)
          ASSERT_EQ(after[i], before[i + 12]) << "moved 12 left " << x << "," << y;
        else
          ASSERT_EQ(after[i], 2) << "the colour of column 312 " << x << "," << y;
      }
  });
  run();
}

}  // namespace
}  // namespace zgr::testing
