// The file-name field: what it takes, its caret, Backspace, Enter, Esc and its length limit.
#include <string>

#include "command_fixture.h"
#include "text/line_input.h"

namespace zgr::testing {
namespace {

// Checks the file-name field by queueing keys first and then calling it, so that it takes them in
// and returns on Enter or Esc. Checks that need the field still open run in at_wait callbacks, and
// the last callback queues Enter or Esc itself, since the call would not return otherwise. Glyphs
// and caret stay drawn after a call, so tests that open the field more than once clear the screen
// in between.
class InputFieldTest : public CommandTest {
 protected:
  // Types keys into a field at x0 on a black screen and returns what the field gave back.
  std::string read(int x0 = 206) {
    // A marker for the field to replace: starting from "?", an empty last_key after the call shows
    // that the field emptied it.
    ed.state.last_key = "?";
    return read_text_line(ed, x0);
  }
  // The screen a field shows with `text` typed straight in (no corrections).
  Pixels screen_after_typing(const std::string& text, int x0 = 206) {
    // Starts from black so that the snapshot holds this text and caret alone. The call leaves them
    // drawn, so callers clear again before the run they compare with it.
    ed.gfx.CLS();
    type(text);
    at_wait([&] {
      snapshot_ = rows(0, 29);
      esc();
    });
    read(x0);
    return snapshot_;
  }
  Pixels snapshot_;
};

TEST_F(InputFieldTest, EnterReturnsTheTextAndEmptiesLastKey) {
  type("Pic-1.zgr");
  enter();
  EXPECT_EQ(read(), "Pic-1.zgr");
  EXPECT_EQ(ed.state.last_key, "");
}

TEST_F(InputFieldTest, GlyphsStandFourPixelsApartWithTheCaretAfterThem) {
  // Two glyphs from column 206 stand at 206 and 210, which puts the caret at 206 + 2 * 4 = 214.
  type("ab");
  at_wait([&] {
    // "a" (97) goes 2 pixels up from row 17, "b" (98) 3 pixels.
    EXPECT_EQ(pixel(206, 15), 3);
    EXPECT_EQ(pixel(206, 14), 0);
    EXPECT_EQ(pixel(210, 14), 3);
    EXPECT_EQ(pixel(210, 13), 0);
    // The caret moved on: its first place is erased, it stands at 214..217.
    EXPECT_EQ(pixel(207, 17), 0);
    for (int x = 214; x <= 217; ++x) EXPECT_EQ(pixel(x, 17), 3) << x;
    esc();
  });
  read();
}

TEST_F(InputFieldTest, EscReturnsNothingWhateverWasTyped) {
  type("name");
  esc();
  EXPECT_EQ(read(), "");
  EXPECT_EQ(ed.state.last_key, "");
}

TEST_F(InputFieldTest, EnterOnAnEmptyFieldReturnsNothing) {
  // The result equals that of Esc, so the returned string alone does not tell which key closed the
  // field.
  enter();
  EXPECT_EQ(read(), "");
}

TEST_F(InputFieldTest, TakesCodes33To128Only) {
  struct Case {
    const char* what;
    std::function<void(InputFieldTest&)> key;
    std::string expected;
  };
  // The cases sit on both edges of the range: "!" is 33 and Space 32; in CP866 "А" is 128 and "Б"
  // 129.
  const Case cases[] = {
      {"printable ASCII", [](InputFieldTest& t) { t.type("!~09AZaz/\\"); }, "!~09AZaz/\\"},
      {"code 128, Cyrillic A", [](InputFieldTest& t) { t.type("А", rt::Layout::Russian); }, "\x80"},
      {"code 129 and above", [](InputFieldTest& t) { t.type("Бжя", rt::Layout::Russian); }, ""},
      {"Space", [](InputFieldTest& t) { t.tap(rt::scan::kSpace); }, ""},
      {"Tab", [](InputFieldTest& t) { t.tap(rt::scan::kTab); }, ""},
      {"extended keys",
       [](InputFieldTest& t) {
         t.tap(rt::scan::kF1);
         t.tap(rt::scan::kLeft, true);
         t.tap(rt::scan::kDel, true);
       },
       ""},
  };
  for (const Case& c : cases) {
    ed.gfx.CLS();
    c.key(*this);
    enter();
    EXPECT_EQ(read(), c.expected) << c.what;
  }
}

TEST_F(InputFieldTest, RefusedKeysLeaveTheScreenAsItWas) {
  const Pixels caret_only = screen_after_typing("");
  ed.gfx.CLS();
  tap(rt::scan::kSpace);
  // "Ж" is code 134 in CP866, above the last accepted code.
  type("Ж", rt::Layout::Russian);
  tap(rt::scan::kF1);
  at_wait([&] {
    EXPECT_EQ(rows(0, 29), caret_only);
    esc();
  });
  read();
}

TEST_F(InputFieldTest, TheLimitIsThePlaceBeforeColumn308) {
  struct Case {
    int x0;
    std::size_t most;
  };
  // From 206 the 26th glyph stands at 206 + 25 * 4 = 306 and a 27th would need 310. From 224 the
  // 21st stands at 304 and the next would start at 308 itself, which is already too far.
  for (const Case c : {Case{206, 26}, Case{224, 21}}) {
    ed.gfx.CLS();
    // Longer than either limit, so the field and not the input decides the length.
    type(std::string(30, 'w'));
    enter();
    EXPECT_EQ(read(c.x0), std::string(c.most, 'w')) << "from " << c.x0;
  }
}

TEST_F(InputFieldTest, AtTheLimitBackspaceEnterAndEscStillWork) {
  type(std::string(26, 'q'));
  tap(rt::scan::kBackspace);
  type("zz");  // the first fills the freed place, the second is beyond the limit
  enter();
  EXPECT_EQ(read(), std::string(25, 'q') + "z");

  ed.gfx.CLS();
  // One key more than fits: the refused "q" must not keep Esc from being served.
  type(std::string(27, 'q'));
  esc();
  EXPECT_EQ(read(), "");
}

TEST_F(InputFieldTest, BackspaceOnAnEmptyFieldChangesNothing) {
  const Pixels caret_only = screen_after_typing("");
  ed.gfx.CLS();
  tap(rt::scan::kBackspace);
  tap(rt::scan::kBackspace);
  at_wait([&] {
    EXPECT_EQ(rows(0, 29), caret_only);
    esc();
  });
  read();
}

TEST_F(InputFieldTest, BackspaceErasesTheLastGlyphAndTypingGoesOnInItsPlace) {
  const Pixels typed_straight = screen_after_typing("ac");
  ed.gfx.CLS();
  type("ab");
  tap(rt::scan::kBackspace);
  type("c");
  // Equal pixels show that "b" and the caret behind it were erased completely before "c" was
  // drawn.
  at_wait([&] {
    EXPECT_EQ(rows(0, 29), typed_straight);
    enter();
  });
  EXPECT_EQ(read(), "ac");

  const Pixels caret_only = screen_after_typing("");
  ed.gfx.CLS();
  type("xyz");
  // One Backspace for each glyph, which brings the caret back to x0.
  for (int i = 0; i < 3; ++i) tap(rt::scan::kBackspace);
  at_wait([&] {
    EXPECT_EQ(rows(0, 29), caret_only);
    esc();
  });
  read();
}

TEST_F(InputFieldTest, TheCaretStaysOnTheScreenAfterTheCall) {
  type("k");
  enter();
  // One glyph from 224 moves the caret to 228; the returned text does not matter here.
  read(224);
  for (int x = 228; x <= 231; ++x) EXPECT_EQ(pixel(x, 17), 3) << x;
}

}  // namespace
}  // namespace zgr::testing
