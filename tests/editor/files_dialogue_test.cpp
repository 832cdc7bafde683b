// The Save and Load dialogues in the whole editor, start-up included: the label that slides
// left, the name field, the mode named in zgr-run's state line, and drawing mode after the
// file step whether it worked or failed.
#include "script_fixture.h"

namespace zgr::testing {
namespace {

using rt::cp866;

class FileDialogueTest : public ScriptTest {
 protected:
  // The box after the slide: black from column 173 + w to 312, edges in colour 3 on rows 5
  // and 21, the label's name and colon in colour 2 starting at column 177.
  void expect_dialogue(Editor& e, const char* name_utf8, int colon_x, int field_x) {
    EXPECT_EQ(e.waiting_loop, "input");
    const rt::DisplayMemory& s = e.rt.screen;
    const std::string name = cp866(name_utf8);
    EXPECT_EQ(read_strokes(s, 177, 17, static_cast<int>(name.size()), 2), strokes_of(name));
    EXPECT_EQ(read_strokes(s, colon_x, 17, 1, 2), strokes_of(":"));
    EXPECT_EQ(read_strokes(s, field_x, 17, 1, 3), strokes_of("_"));
    for (int x = field_x - 3; x <= 312; ++x) {
      EXPECT_EQ(rt::read_pixel(s, x, 5), 3) << x;
      EXPECT_EQ(rt::read_pixel(s, x, 21), 3) << x;
      EXPECT_EQ(rt::read_pixel(s, x, 8), 0) << x;
    }
    EXPECT_NE(session_->state_line().find("mode=input "), std::string::npos);
  }
};

TEST_F(FileDialogueTest, SaveAndLoadSlideTheirLabelsAndEndInDrawingMode) {
  std::vector<int> saved_row;
  each("Left Left Enter", [&](Editor& e) { expect_dialogue(e, "Запись", 200, 206); });
  step("\"pic\" Enter", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    EXPECT_EQ(fs::file_size("pic.zgr"), 16392u);
    saved_row = area(e.rt.screen, 150, 100, 170, 100);
    saved_row[10] = e.state.under_colour;  // the file holds the point, not the mark at 160
  });
  // A trail drawn after the save, then the picture loaded back.
  each("Enter Right Right Right Enter", [&](Editor& e) {
    for (int x = 160; x <= 162; ++x) EXPECT_EQ(rt::read_pixel(e.rt.screen, x, 100), 3) << x;
  });
  each("Esc Right Enter", [&](Editor& e) { expect_dialogue(e, "Считывание", 217, 224); });
  step("\"pic\" Enter", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    EXPECT_EQ(e.state.cursor_x, 163);
    std::vector<int> row = area(e.rt.screen, 150, 100, 170, 100);
    row[13] = saved_row[13];  // the mark at 163
    EXPECT_EQ(row, saved_row) << "the trail is gone";
    EXPECT_EQ(e.state.under_colour, saved_row[13]);
  });
  run();
}

TEST_F(FileDialogueTest, AFailedLoadShowsItsMessageAndGoesOnInDrawingMode) {
  each("Left Enter");
  step("\"nothere\" Enter", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "error"); });
  step("Esc", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    EXPECT_NE(session_->state_line().find("mode=drawing "), std::string::npos);
  });
  run();
}

TEST_F(FileDialogueTest, TheStateLineNamesTheLoopsOfTheCommands) {
  auto mode_is = [this](const char* mode) {
    return [this, mode](Editor&) {
      EXPECT_NE(session_->state_line().find(std::string("mode=") + mode + " "), std::string::npos)
          << session_->state_line();
    };
  };
  each("Right Right Right Enter", mode_is("help"));
  each("Esc Left Left Enter", mode_is("paint"));
  each("Esc Esc Left Left Left Enter", mode_is("input"));
  run();
}

}  // namespace
}  // namespace zgr::testing
