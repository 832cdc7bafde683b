// The best-results table: insertion order, the name field's editing and limits, and a panel
// that stays in its place whatever a name holds.
#include <gtest/gtest.h>

#include "best_results.h"
#include "screen.h"
#include "session.h"

namespace typer {
namespace {

// The best-results table is checked at three points: placing a result in the order, typing the
// player's name, and drawing the panel. The name tests queue keys on a virtual device, let
// read_player_name consume them, and then compare both the returned name and the cells on the
// screen. The two can differ, because some keys are echoed but not stored, or stored but not
// shown.
TEST(Insertion, NewResultsRiseAboveStrictlyLowerScoresOnly) {
  BestResults best;
  reset_best(best);
  insert_result(best, 100, "a");
  insert_result(best, 300, "b");
  insert_result(best, 100, "c");  // equal to a: stays below it
  insert_result(best, 200, "d");
  insert_result(best, 300, "e");  // equal to b: below b
  // Before this call the order is b, e, d, a, c. The fifth entry gives way even though its 100 is
  // more than 10, so insert_result does not itself turn away a score that is too low.
  insert_result(best, 10, "f");   // replaces the fifth, c
  const std::array<std::string, 5> names = {"b", "e", "d", "a", "f"};
  const std::array<double, 5> scores = {300, 300, 200, 100, 10};
  EXPECT_EQ(best.best_names, names);
  EXPECT_EQ(best.best_scores, scores);
}

struct NameField : ::testing::Test {
  VirtualDevice device;
  Console con{device};
  void SetUp() override {
    draw_start_screen(con);
    show_message(con, cp866_from_utf8(" Ваше имя ?             "));
  }
  static std::string cp866_from_utf8(std::string_view utf8) { return test::keys_of(utf8); }
  std::string read(std::string_view keys) {
    // All keys are queued before the read starts, so the text has to end with Enter; otherwise the
    // read would run out of input.
    for (char c : test::keys_of(keys)) device.type(static_cast<std::uint8_t>(c));
    return read_player_name(con);
  }
  std::string field() {
    std::string out;
    for (int c = 18; c <= 26; ++c)
      cp866::append_utf8(out, cp866::glyph(con.screen().cell(c, 22).ch));
    return out;
  }
};

TEST_F(NameField, EditingCases) {
  struct Case {
    const char* keys;
    const char* stored;
    const char* shown;  // columns 18..26
  } cases[] = {
      {"Bob\r", "Bob", "Bob      "},
      {"\r", "", "         "},
      {"abcdefghijkl\r", "abcdefghi", "abcdefghi"},   // the tenth key is ignored
      {"abcdefghij\bX\r", "abcdefghX", "abcdefghX"},  // Backspace frees a place again
      {"a|b\r", "ab", "a|b      "},                   // "|" is echoed, never stored
      {"ab\b\b\bc\r", "c", "c        "},              // Backspace stops at the first place
      {"Иван\r", "Иван", "Иван     "},
  };
  for (const Case& c : cases) {
    // The cases share one console, so the screen is redrawn to clear the previous name from the
    // field.
    SetUp();
    EXPECT_EQ(cp866::glyphs_to_utf8(read(c.keys)), c.stored) << c.keys;
    EXPECT_EQ(field(), c.shown) << c.keys;
  }
}

TEST_F(NameField, ControlCodesAreKeptAndBackspaceRemovesThemToo) {
  // The literal is split because a hex escape takes in every hex digit that follows: "\x01b" would
  // be the single character 0x1B.
  EXPECT_EQ(read("a\x07\b\x01"
                 "b\r"),
            "a\x01"
            "b");
  EXPECT_EQ(device.bells(), 1);
  // The bell took no cell, so removing it must not move the cursor back; otherwise the next key
  // would overwrite "a".
  EXPECT_EQ(field(), "a\u263Ab      ");
}

TEST_F(NameField, BothCodesOfAnExtendedKeyAreEchoed) {
  device.type_extended(72);  // Up: 0 then "H"
  // The length is given because the name begins with a zero byte, where a plain C string would
  // end.
  EXPECT_EQ(read("\r"), std::string("\0H", 2));
  EXPECT_EQ(field(), " H       ");
}

TEST_F(NameField, ALineFeedMovesOnlyTheCursorAndTheNextKeyGoesToItsPlace) {
  EXPECT_EQ(read("a\nb\r"), "a\nb");
  EXPECT_EQ(field(), "a b      ");
  // The line feed moves the cursor to row 23; the unchanged attributes show that "b" was not
  // written there.
  for (int c = 18; c <= 26; ++c) EXPECT_EQ(con.screen().cell(c, 23).attr, 0x07) << c;
}

TEST(BestPanel, NamesWithControlCodesStayOnTheirBar) {
  VirtualDevice device;
  Console con{device};
  draw_start_screen(con);
  const TextScreen before = con.screen();
  BestResults best;
  reset_best(best);
  best.best_names[4] = std::string(8, '\n') + "ab";
  best.best_names[3] = "\x07x";
  show_best(con, best);
  // Entry i is drawn on row 9 + 2 * i with its name from column 52. The eight line feeds take
  // columns 52 to 59, which puts "a" in column 60.
  EXPECT_EQ(con.screen().cell(60, 17).ch, 'a');
  EXPECT_EQ(con.screen().cell(61, 17).ch, 'b');
  EXPECT_EQ(con.screen().cell(53, 15).ch, 'x');
  EXPECT_EQ(device.bells(), 1);
  for (int r = 19; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c)
      EXPECT_EQ(con.screen().cell(c, r), before.cell(c, r)) << c << "," << r;
}

TEST(BestPanel, AnEmptyNameShowsOnlyTheColonAndTheScore) {
  test::Session s;
  s.run();
  BestResults best;
  reset_best(best);
  insert_result(best, 40, "");
  show_best(s.console, best);
  EXPECT_EQ(s.text(50, 9, 26), "             :        40  ");
}

}  // namespace
}  // namespace typer
