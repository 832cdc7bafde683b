// The text console's operations on the virtual back end: writing, control codes, wrapping and
// scrolling, numbers, the key queue with extended keys, the break key.
#include <gtest/gtest.h>

#include <cstring>

#include "console/console.h"
#include "console/virtual_device.h"
#include "session.h"

namespace typer {
namespace {

// The console is driven through its public calls on a virtual device, and the effects are read
// back from the screen cells, the cursor, the key queue and the device's logs. Time is virtual as
// well: keys and callbacks are scheduled with at(), and waiting calls move the clock forward to
// them, so no test really waits. Each test gets a fresh device and console from the fixture. The
// last test uses the key queue alone.
struct ConsoleTest : ::testing::Test {
  VirtualDevice device;
  Console con{device};
  // Returns the raw character codes, not glyphs, so a control code that was shown can be compared
  // as its byte.
  std::string row_text(int row, int column = 1, int length = kColumns) {
    std::string out;
    for (int c = column; c < column + length; ++c)
      out += static_cast<char>(con.screen().cell(c, row).ch);
    return out;
  }
};

TEST_F(ConsoleTest, StartsAsGreyOnBlackBlanksWithTheCursorHome) {
  EXPECT_EQ(con.screen().attr(), 0x07);
  EXPECT_EQ(con.screen().cursor_column(), 1);
  EXPECT_EQ(con.screen().cursor_row(), 1);
  EXPECT_EQ(con.screen().cell(80, 25), (Cell{' ', 0x07}));
}

TEST_F(ConsoleTest, ClearUsesTheCurrentColoursAndHomesTheCursor) {
  con.go_to(10, 10);
  con.set_text_colour(14);
  con.set_background(1);
  con.clear_screen();
  EXPECT_EQ(con.screen().cell(1, 1), (Cell{' ', 0x1E}));
  EXPECT_EQ(con.screen().cell(80, 25), (Cell{' ', 0x1E}));
  EXPECT_EQ(con.screen().cursor_column(), 1);
  EXPECT_EQ(con.screen().cursor_row(), 1);
}

TEST_F(ConsoleTest, ColoursAffectOnlyLaterWritesAndBackgroundHasThreeBits) {
  con.write_text("a");
  con.set_text_colour(15);
  // 12 is 1100 in binary; its low three bits leave 4, so with text colour 15 the attribute is
  // 0x4F.
  con.set_background(12);  // only 0..7 exist as backgrounds
  con.write_text("b");
  EXPECT_EQ(con.screen().cell(1, 1).attr, 0x07);
  EXPECT_EQ(con.screen().cell(2, 1).attr, 0x4F);
}

TEST_F(ConsoleTest, GoToOffTheScreenIsIgnored) {
  con.go_to(5, 6);
  // One position just beyond each edge, and one outside on both axes.
  for (auto [c, r] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-3, -3}}) {
    con.go_to(c, r);
    EXPECT_EQ(con.screen().cursor_column(), 5) << c << "," << r;
    EXPECT_EQ(con.screen().cursor_row(), 6) << c << "," << r;
  }
  con.go_to(80, 25);
  EXPECT_EQ(con.screen().cursor_column(), 80);
}

TEST_F(ConsoleTest, ControlCodesActInsteadOfShowing) {
  con.go_to(3, 2);
  con.write_text("ab\x08X");  // backspace moves left, X overwrites b
  EXPECT_EQ(row_text(2, 1, 6), "  aX  ");
  con.write_text("\r");
  EXPECT_EQ(con.screen().cursor_column(), 1);
  con.write_text("\n");
  EXPECT_EQ(con.screen().cursor_row(), 3);
  EXPECT_EQ(con.screen().cursor_column(), 1);
  con.write_text("\x08\x08");  // never past column 1
  EXPECT_EQ(con.screen().cursor_column(), 1);
  con.write_text("\x07");
  EXPECT_EQ(device.bells(), 1);
  EXPECT_EQ(con.screen().cursor_column(), 1);
  EXPECT_EQ(con.screen().cell(1, 3).ch, ' ');
  // Other control codes show their glyphs.
  con.write_text("\x01\x09\x1B");
  // Tab and Esc have no action on this console; each fills one cell like a letter.
  EXPECT_EQ(row_text(3, 1, 3), "\x01\x09\x1B");
}

TEST_F(ConsoleTest, WritingPastColumn80WrapsAndBelowRow25Scrolls) {
  con.go_to(79, 1);
  con.write_text("xyz");
  EXPECT_EQ(row_text(1, 79, 2), "xy");
  EXPECT_EQ(row_text(2, 1, 1), "z");

  con.go_to(1, 25);
  con.write_text("bottom");
  con.go_to(1, 1);
  con.write_text("top");
  con.set_background(2);
  con.go_to(80, 25);
  con.write_text("!");  // the last cell: the cursor wraps and the screen moves up a row
  EXPECT_EQ(row_text(24, 1, 6), "bottom");
  EXPECT_EQ(row_text(24, 80, 1), "!");
  EXPECT_EQ(row_text(1, 1, 3), "z  ");  // the old row 2
  // The row scrolled in takes the current colours, here grey on background 2, not those of the row
  // above it.
  EXPECT_EQ(con.screen().cell(1, 25), (Cell{' ', 0x27}));
  EXPECT_EQ(con.screen().cursor_row(), 25);
  EXPECT_EQ(con.screen().cursor_column(), 1);
  // A line feed on row 25 scrolls too, so "bottom" climbs from row 24 to 23.
  con.write_text("\n");
  EXPECT_EQ(row_text(23, 1, 6), "bottom");
}

// The width is a minimum: 123456789 in width 8 still shows all nine digits. A half is not simply
// rounded up, as 2.5 gives 2.
TEST_F(ConsoleTest, NumbersAreRoundedAndRightAligned) {
  struct Case {
    double value;
    int width;
    const char* shown;
  } cases[] = {
      {230, 8, "     230"},        {0, 8, "       0"}, {-40, 5, "  -40"},
      {123456789, 8, "123456789"}, {7.6, 3, "  8"},    {2.5, 2, " 2"},
      {1e12, 4, "1000000000000"},
  };
  for (const Case& c : cases) {
    con.go_to(1, 5);
    // Blanks the row so that digits of an earlier case cannot pass for this one's.
    con.write_text(std::string(20, ' '));
    con.go_to(1, 5);
    con.write_number(c.value, c.width);
    EXPECT_EQ(row_text(5, 1, static_cast<int>(std::strlen(c.shown))), c.shown) << c.value;
    // Only the expected length of text is compared, so the cursor check is what catches extra
    // characters after it.
    EXPECT_EQ(con.screen().cursor_column(), 1 + static_cast<int>(std::strlen(c.shown)));
  }
}

TEST_F(ConsoleTest, KeyPressedConsumesNothingAndExtendedKeysComeAsTwoCodes) {
  device.type('q');
  device.type_extended(72);
  EXPECT_TRUE(con.key_pressed());
  EXPECT_TRUE(con.key_pressed());
  EXPECT_EQ(con.read_key(), 'q');
  EXPECT_EQ(con.read_key(), 0);
  // Half of the extended key is still queued: after reading 0, a caller must read once more to get
  // the scan code.
  EXPECT_TRUE(con.key_pressed());
  EXPECT_EQ(con.read_key(), 72);
  EXPECT_FALSE(con.key_pressed());
}

TEST_F(ConsoleTest, ReadKeyWaitsForTheNextScheduledKeyOnTheVirtualClock) {
  device.at(5000, [&] { device.type('k'); });
  EXPECT_EQ(con.read_key(), 'k');
  EXPECT_EQ(device.now(), 5000);
  // With nothing queued or scheduled the wait could never end, so the device throws instead of
  // hanging.
  EXPECT_THROW(con.read_key(), InputExhausted);
}

TEST_F(ConsoleTest, WaitKeyLeavesTheKeyQueued) {
  device.at(10, [&] { device.type('z'); });
  con.wait_key();
  EXPECT_EQ(device.now(), 10);
  EXPECT_TRUE(con.key_pressed());
  EXPECT_EQ(con.read_key(), 'z');
}

TEST_F(ConsoleTest, DelayAdvancesTheClockAndRunsWhatFallsDue) {
  int seen_at = -1;
  device.at(100, [&] { seen_at = static_cast<int>(device.now()); });
  con.delay_ms(99);
  EXPECT_EQ(seen_at, -1);
  // A callback runs once the clock reaches its time exactly, and already sees that time as now().
  con.delay_ms(1);
  EXPECT_EQ(seen_at, 100);
  EXPECT_EQ(device.now(), 100);
}

TEST_F(ConsoleTest, BreakEmptiesTheQueueWritesCaretCAndEnds) {
  con.go_to(10, 4);
  device.type('a');
  device.type('b');
  device.press_break();
  try {
    // The break is noticed by the next console call, before its own text is written: "^C" stands
    // at column 10 and no "x" appears.
    con.write_text("x");
    FAIL() << "the break key was not noticed";
  } catch (const ConsoleExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_EQ(row_text(4, 10, 3), "^C ");
  EXPECT_EQ(con.screen().cursor_column(), 1);
  EXPECT_EQ(con.screen().cursor_row(), 5);
  // This call also shows that the break was used up, since a pending one would make it throw
  // again.
  EXPECT_FALSE(con.key_pressed());
}

TEST_F(ConsoleTest, BreakIsNoticedByAKeyRead) {
  device.press_break();
  EXPECT_THROW(con.key_pressed(), ConsoleExit);
}

TEST_F(ConsoleTest, ToneEventsAreLoggedWithTheirTimes) {
  con.start_tone(440);
  con.delay_ms(30);
  con.start_tone(880);
  con.stop_tone();
  // A frequency of 0 records a stop. Changing from 440 to 880 logs no stop in between.
  EXPECT_EQ(device.tones(), (std::vector<ToneEvent>{{0, 440}, {30, 880}, {30, 0}}));
}

TEST(KeyQueue, HoldsItsCapacityAndDropsFurtherKeys) {
  KeyQueue q;
  // The ten keys beyond capacity are lost and the oldest stay. Casting on both sides lets the
  // values wrap at 256, so the check holds for any capacity.
  for (int i = 0; i < KeyQueue::kCapacity + 10; ++i) q.push(static_cast<std::uint8_t>(i));
  EXPECT_EQ(q.size(), KeyQueue::kCapacity);
  for (int i = 0; i < KeyQueue::kCapacity; ++i) ASSERT_EQ(q.pop(), static_cast<std::uint8_t>(i));
  EXPECT_TRUE(q.empty());
}

}  // namespace
}  // namespace typer
