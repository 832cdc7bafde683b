// The screen banks: blank banks, switching to the bank on show, pictures kept without the cursor
// mark, the colour under the cursor after a switch, and a block carried from one bank to another.
#include "tools/screen_banks.h"

#include "tools_fixture.h"

namespace zgr::testing {
namespace {

// A whole-screen bank buffer as a screen.
Screen bank_screen(const rt::ImageBuffer& bank) {
  return screen_of([&](int x, int y) { return buffer_pixel(bank, x, y); });
}

using BankTest = ToolTest;

TEST_F(BankTest, FirstVisitsShowBlankBanksAndF1ShowsBank1AsItWas) {
  start_at(100, 100);
  for (int bank = 2; bank <= 5; ++bank)
    each("F" + std::to_string(bank), [bank, this](Editor& e) {
      EXPECT_EQ(e.state.current_bank, bank);
      EXPECT_EQ(e.state.under_colour, 0);
      expect_screen(with_mark(Screen{}, 100, 100), "a blank bank with the mark");
    });
  each("F1", [&](Editor& e) {
    EXPECT_EQ(e.state.current_bank, 1);
    expect_screen(picture_marked(e), "bank 1 as it was");
  });
  each("F1", [&](Editor& e) {
    EXPECT_EQ(e.state.under_colour, rt::read_pixel(picture_, 100, 100));
    expect_screen(picture_marked(e), "F1 on bank 1 leaves it and the mark");
    EXPECT_EQ(screen_difference(bank_screen(e.bank_image[1]), picture_), "")
        << "stored without the mark";
  });
  run();
}

TEST_F(BankTest, EachBankKeepsItsDrawingWithoutTheMarkOfLeaving) {
  start_at(100, 100);
  // Pen down: each point left takes colour 3.
  each("Enter Right Right Right F2 Right Right", [](Editor& e) {
    EXPECT_EQ(e.state.current_bank, 2);
    EXPECT_EQ(e.state.cursor_x, 105);
  });
  Screen bank1 = screen_of(test_pattern);
  change_box(bank1, 100, 100, 102, 100, [](int, int, int) { return 3; });
  Screen bank2{};
  change_box(bank2, 103, 100, 104, 100, [](int, int, int) { return 3; });
  each("F1", [=, this](Editor& e) {
    EXPECT_EQ(e.state.under_colour, test_pattern(105, 100));
    expect_screen(with_mark(bank1, 105, 100), "bank 1 as left, the mark where the cursor is");
    EXPECT_EQ(screen_difference(bank_screen(e.bank_image[2]), bank2), "") << "bank 2 stored";
  });
  each("F2", [=, this](Editor&) { expect_screen(with_mark(bank2, 105, 100), "bank 2 as left"); });
  run();
}

TEST_F(BankTest, ColourUnderTheCursorAfterASwitchIsTheNewBanksPixel) {
  start_at(100, 100);
  // A white point in bank 2 at (101, 100), then back to bank 1 and onto that point.
  each("F2 Enter Right Enter Left F1 Right", [](Editor& e) {
    EXPECT_EQ(e.state.current_bank, 1);
    EXPECT_EQ(e.state.cursor_x, 101);
  });
  each("F2", [](Editor& e) {
    EXPECT_EQ(e.state.under_colour, 3);
    EXPECT_EQ(rt::read_pixel(e.rt.screen, 101, 100), 0) << "the mark contrasts with white";
  });
  run();
}

TEST_F(BankTest, BlockTakenInBank1IsStampedIntoBank3AndLeavesNoMarkerBehind) {
  start_at(100, 100);
  each("\"b\" Up Right Enter F3", [&](Editor& e) {
    EXPECT_EQ(e.state.current_bank, 3);
    EXPECT_EQ(e.waiting_loop, "block-move");
    EXPECT_EQ(screen_difference(bank_screen(e.bank_image[1]), picture_), "")
        << "bank 1 stored without marker or mark";
    Screen want{};
    change_box(want, 100, 98, 102, 100,
               [&](int, int x, int y) { return 3 - rt::read_pixel(picture_, x, y); });
    expect_screen(want, "the marker over blank bank 3");
  });
  Screen stamped{};
  change_box(stamped, 100, 98, 102, 100,
             [&](int, int x, int y) { return rt::read_pixel(picture_, x, y); });
  each("\"p\" Esc", [=, this](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    expect_screen(with_mark(stamped, 100, 100), "the block stamped into bank 3");
  });
  each("F1", [=, this](Editor& e) {
    expect_screen(picture_marked(e), "bank 1 with no marker left");
    EXPECT_EQ(screen_difference(bank_screen(e.bank_image[3]), stamped), "") << "bank 3 stored";
  });
  run();
}

// A held block whose rectangle lies off the screen (taken after a start on row 0): the switch's
// marker PUTs fail, and an arrow pressed while their error box shows must wait for the next
// window rather than run inside the error handler, where its own failure would end the program.
TEST_F(BankTest, ArrowPressedDuringAFailedSwitchWaitsForTheNextWindow) {
  start_at(100, 0);
  each("\"b\" Esc Esc Enter Esc Esc Esc Esc",
       [](Editor& e) { EXPECT_EQ(e.waiting_loop, "block-move"); });
  each("F2", [](Editor& e) { EXPECT_EQ(e.waiting_loop, "error") << "erasing the marker"; });
  each("Up", [](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "error");
    EXPECT_EQ(e.state.cursor_y, 0);
  });
  each("Esc", [](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "error") << "drawing the marker";
    EXPECT_EQ(e.state.current_bank, 2);
  });
  each("Esc", [](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "error") << "the Up of the next window erasing the marker";
    EXPECT_EQ(e.state.cursor_y, 0);
  });
  each("Esc Esc", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "block-move");
    EXPECT_EQ(e.state.cursor_y, 1);
    expect_screen(Screen{}, "blank bank 2, no marker could be drawn");
  });
  each("Esc Esc F1", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    EXPECT_EQ(e.block.taken, 0);
    expect_screen(picture_marked(e), "bank 1 as it was");
  });
  run();
}

}  // namespace
}  // namespace zgr::testing
