// Menu mode: the slider glide and the name box, "Текст", and Ctrl+Q in every mode.
#include "modes/menu.h"

#include <cstdint>

#include "script_fixture.h"

namespace zgr::testing {
namespace {

// x of the slider's left column, found by its black pixel at (x+1, 24) on the track.
int slider_x(const rt::DisplayMemory& screen) {
  for (int x = 5; x <= 173; ++x)
    if (rt::read_pixel(screen, x, 24) == 0 && rt::read_pixel(screen, x, 23) == 3) return x - 1;
  return -1;
}

using MenuTest = ScriptTest;

TEST_F(MenuTest, RightAndLeftGlideTheSliderAndNameTheItem) {
  step("Right", [&](Editor& e) {
    EXPECT_EQ(e.state.menu_item, 4);
    EXPECT_EQ(slider_x(e.rt.screen), 24 * 4 - 11);
    EXPECT_EQ(read_strokes(e.rt.screen, 285 - 12, 17, 6, 2),
              strokes_of(cp866::from_utf8("Краски")));
    // Behind the slider the track is colour 2 again.
    for (int x = 61; x < 85; ++x) EXPECT_EQ(rt::read_pixel(e.rt.screen, x, 24), 2) << x;
  });
  step("Left", [&](Editor& e) {
    EXPECT_EQ(e.state.menu_item, 3);
    EXPECT_EQ(slider_x(e.rt.screen), 61);
    for (int x = 68; x <= 91; ++x) EXPECT_EQ(rt::read_pixel(e.rt.screen, x, 24), 2) << x;
  });
  step("Left Left Left", [&](Editor& e) {
    EXPECT_EQ(e.state.menu_item, 2) << "presses during a glide are one glide";
  });
  step("Left");
  step("Left", [&](Editor& e) {
    EXPECT_EQ(e.state.menu_item, 1);
    EXPECT_EQ(slider_x(e.rt.screen), 13);
    EXPECT_EQ(read_strokes(e.rt.screen, 285 - 12, 17, 6, 2),
              strokes_of(cp866::from_utf8("Запись")));
  });
  run();
}

TEST_F(MenuTest, LeftOnItem1AndRightOnItem7ChangeNothing) {
  std::vector<int> before;
  auto remember = [&](Editor& e) { before = area(e.rt.screen, 0, 0, 319, 29); };
  auto unchanged = [&](Editor& e) { EXPECT_EQ(area(e.rt.screen, 0, 0, 319, 29), before); };
  step("Left");
  step("Left", remember);
  step("Left", unchanged);
  for (int i = 0; i < 5; ++i) step("Right");
  step("Right", [&](Editor& e) {
    EXPECT_EQ(e.state.menu_item, 7);
    remember(e);
  });
  step("Right", unchanged);
  run();
}

TEST_F(MenuTest, TextItemSwitchesTextModeAndTheFrameShowsIt) {
  each("Right Right Enter", [&](Editor& e) {
    EXPECT_EQ(e.state.text_mode, 1);
    EXPECT_EQ(rt::read_pixel(e.rt.screen, 101, 5), 2);
    EXPECT_EQ(rt::read_pixel(e.rt.screen, 121, 13), 2);
    EXPECT_EQ(e.waiting_loop, "menu");
  });
  each("Esc Esc", [&](Editor& e) { EXPECT_EQ(rt::read_pixel(e.rt.screen, 101, 5), 2); });
  step("Enter", [&](Editor& e) {
    EXPECT_EQ(e.state.text_mode, 0);
    EXPECT_EQ(rt::read_pixel(e.rt.screen, 101, 5), 3);
  });
  each("Esc Esc", [&](Editor& e) { EXPECT_EQ(rt::read_pixel(e.rt.screen, 111, 21), 3); });
  run();
}

TEST_F(MenuTest, MenuItemIsKeptBetweenVisits) {
  step("Right Esc");
  step("Esc", [&](Editor& e) {
    EXPECT_EQ(e.state.menu_item, 4);
    EXPECT_EQ(slider_x(e.rt.screen), 85);
    EXPECT_EQ(read_strokes(e.rt.screen, 273, 17, 6, 2), strokes_of(cp866::from_utf8("Краски")));
  });
  run();
}

// Ctrl+Q ends the program at once: from the start-up menu, from drawing mode (where Ctrl alone
// is the colour chooser's key), from the menu after that, and from the clear prompt it does not.
TEST_F(MenuTest, CtrlQEndsTheProgramInMenuAndDrawingMode) {
  for (const char* before : {"", "Esc", "Esc Esc", "Esc Ctrl Esc"}) {
    SCOPED_TRACE(before);
    new_script();
    each(before);
    step("Ctrl+Q");
    run_to_end();
    EXPECT_EQ(output(), "exit\n");
  }
}

TEST_F(MenuTest, CtrlAloneStillOpensTheColourChooserInDrawingMode) {
  each("Esc Ctrl", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "chooser"); });
  step("\"1\"", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    EXPECT_EQ(e.state.draw_colour, 0);
  });
  run();
}

TEST_F(MenuTest, CtrlQInAChooserEndsTheProgramOnceTheChooserHasClosed) {
  each("Esc Alt Ctrl+Q", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "chooser"); });
  step("\"4\"");
  run_to_end();
  EXPECT_EQ(ed().state.step, 4);
}

TEST_F(MenuTest, CtrlQDoesNotAnswerAPrompt) {
  each("Enter Ctrl+Q", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "prompt"); });
  // "n" closes the prompt; the menu's next trap window then serves the Ctrl+Q held since.
  step("\"n\"");
  run_to_end();
}

// Where the check's frame stands on the stack: each check runs from the menu loop's poll, so
// equal depths give the same address. The frame itself, not a local, which AddressSanitizer
// may keep elsewhere.
[[gnu::noinline]] std::uintptr_t stack_place() {
  return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
}

TEST_F(MenuTest, ModeChangesRunAtTheSameDepth) {
  // Thousands of switches between menu and drawing mode and through the clear prompt. A mode
  // that called the next instead of returning it would leave the last check over a hundred
  // kilobytes deeper than the first, long before the 8 MB stack ran out.
  std::uintptr_t first = 0, last = 0;
  step("", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "menu");
    first = stack_place();
  });
  for (int i = 0; i < 2000; ++i) each("Esc Esc Enter \"n\"");
  step("", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "menu");
    last = stack_place();
  });
  run();
  const std::uintptr_t deeper = first > last ? first - last : last - first;
  EXPECT_LT(deeper, 1024u) << "the stack grew by " << deeper << " bytes over the mode changes";
}

}  // namespace
}  // namespace zgr::testing
