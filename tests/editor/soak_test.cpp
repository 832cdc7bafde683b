// A soak: 100,000 random keys through the whole editor, every mode and command reachable, with
// the state fields checked against their ranges after every step. A session that ends itself
// (Ctrl+Q, "Выход") is followed by a fresh one.
#include <map>
#include <random>

#include "script_fixture.h"

namespace zgr::testing {
namespace {

void expect_in_range(const Editor& e, int line) {
  const EditorState& s = e.state;
  SCOPED_TRACE(::testing::Message() << "step " << line << " in " << e.waiting_loop);
  // cursor_x is left out: typing may carry it any distance past either edge.
  ASSERT_GE(s.cursor_y, 0);
  ASSERT_LE(s.cursor_y, 199);
  ASSERT_GE(s.step, 1);
  ASSERT_LE(s.step, 9);
  ASSERT_GE(s.draw_colour, 0);
  ASSERT_LE(s.draw_colour, 3);
  ASSERT_GE(s.under_colour, -1);
  ASSERT_LE(s.under_colour, 3);
  ASSERT_TRUE(s.pen_down == 0 || s.pen_down == 1);
  ASSERT_TRUE(s.text_mode == 0 || s.text_mode == 1);
  ASSERT_TRUE(s.line_pending == 0 || s.line_pending == 1);
  ASSERT_GE(s.line_start_y, 0);
  ASSERT_LE(s.line_start_y, 199);
  ASSERT_GE(s.line_start_colour, -1);
  ASSERT_LE(s.line_start_colour, 3);
  ASSERT_GE(s.menu_item, 1);
  ASSERT_LE(s.menu_item, 7);
  ASSERT_TRUE(s.menu_page == 1 || s.menu_page == 2);
  ASSERT_GE(s.fill_choice, 1);
  ASSERT_LE(s.fill_choice, 6);
  ASSERT_GE(s.border_choice, 1);
  ASSERT_LE(s.border_choice, 4);
  ASSERT_GE(s.circle_radius, 1);
  ASSERT_LE(s.circle_radius, 319);
  ASSERT_GE(s.circle_aspect, 0.0f);
  ASSERT_LE(s.circle_aspect, 2.0f);
  ASSERT_GE(s.current_bank, 1);
  ASSERT_LE(s.current_bank, 5);
  ASSERT_LE(s.last_key.size(), 2u);
}

class SoakTest : public ScriptTest {
 protected:
  std::map<std::string, int> modes_;  // checks made in each waiting loop
  SoakTest() {
    // The real data files when the build made them, so that their glyphs are drawn too.
    for (const char* name : {"zgr.typ", "zgr.scr"}) {
      const fs::path built = fs::path(ZGR_BIN_DIR) / name;
      if (fs::exists(built)) fs::copy_file(built, name, fs::copy_options::overwrite_existing);
    }
  }

  // A random word: mostly keys that steer (arrows, Enter, Esc, the command letters, answers),
  // now and then anything at all.
  static const char* random_word(std::mt19937& random) {
    static const char* const kCommon[] = {
        "Up",    "Down",  "Left",  "Right", "Home",  "End",   "PgUp",  "PgDn",  "Num5",
        "Enter", "Esc",   "Space", "Ctrl",  "Alt",   "\"p\"", "\"b\"", "\"c\"", "\"x\"",
        "\"-\"", "\"y\"", "\"n\"", "\"1\"", "\"2\"", "\"3\"", "\"4\"", "\"5\"", "\"9\"",
        "F1",    "F2",    "F3",    "\"o\"", "\"r\"", "\"a\"", "\"v\"", "\"h\"", "Backspace"};
    static const char* const kRare[] = {
        "Tab",   "Ins",   "Del",   "F4",    "F5",    "F6",    "F10",   "NumLock", "CapsLock",
        "\"0\"", "\"Y\"", "\"N\"", "\"ж\"", "\"Ш\"", "\"z\"", "\".\"", "\"Z\"",   "\"q\"",
        "\"P\"", "\"B\"", "\"C\"", "\"X\"", "\"!\"", "\"ё\"", "Ctrl+Q"};
    const int pick = random() % 100;
    if (pick < 90) return kCommon[random() % std::size(kCommon)];
    const char* rare = kRare[random() % std::size(kRare)];
    // Ctrl+Q ends the session; keep it rare so that long runs happen.
    if (std::string_view(rare) == "Ctrl+Q" && random() % 20 != 0) return "Esc";
    return rare;
  }
};

TEST_F(SoakTest, HundredThousandRandomKeysKeepTheStateInRange) {
  std::mt19937 random(20240611);
  long long keys = 0, sessions = 0, endings = 0;
  while (keys < 100000) {
    new_script();
    for (int n = 0; n < 1500 && keys < 100000; ++n) {
      std::string line;
      const int words = 1 + random() % 4;
      for (int w = 0; w < words; ++w) (line += random_word(random)) += ' ';
      keys += words;
      const int number = n + 1;
      step(line, [number, this](Editor& e) {
        expect_in_range(e, number);
        ++modes_[std::string(e.waiting_loop)];
      });
      if (::testing::Test::HasFatalFailure()) return;
    }
    ++sessions;
    if (run_allowing_end() == script::Outcome::EditorEnded) ++endings;
    if (::testing::Test::HasFailure()) return;
  }
  // The keys reached every loop this part of the editor has.
  for (const char* mode : {"menu", "drawing", "prompt", "chooser", "error"})
    EXPECT_GT(modes_[mode], 0) << mode;
  RecordProperty("sessions", static_cast<int>(sessions));
  RecordProperty("endings", static_cast<int>(endings));
}

}  // namespace
}  // namespace zgr::testing
