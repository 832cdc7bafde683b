// The paint menu: the page built once out of the item-4 icon, the fill mark, the border steps,
// choosing a fill with Enter, leaving with Esc, and later openings without the animation.
#include <string>

#include "command_fixture.h"
#include "cp866.h"
#include "modes/paint_menu.h"
#include "text/prompts.h"

namespace zgr::testing {
namespace {

using rt::LineStyle;

class PaintMenuTest : public CommandTest {
 public:
  PaintMenuTest() { open_panel_over_picture(7, 4); }

  // The panel again over the picture, as the next Esc in drawing mode shows it.
  void reopen_panel() {
    show_panel(ed);
    open_menu(ed);
    ed.enable_menu_keys();
    ed.hold_menu_keys();
  }

  // Whether the name box (258..312, rows 6..20) shows just this name: the test font's strokes
  // in colour 2 on row 17 from column `left`, and black wherever no stroke stands.
  ::testing::AssertionResult name_box_shows(std::string_view utf8, int left) const {
    const std::string name = cp866::from_utf8(utf8);
    const int n = static_cast<int>(name.size());
    if (read_strokes(ed.rt.screen, left, 17, n, 2) != strokes_of(name))
      return ::testing::AssertionFailure() << "no \"" << utf8 << "\" from column " << left;
    int ink = 0;
    for (int h : strokes_of(name)) ink += h > 0 ? h + 1 : 0;
    for (int y = 6; y <= 20; ++y)
      for (int x = 258; x <= 312; ++x) {
        if (pixel(x, y) == 2) --ink;
        if (pixel(x, y) != 0 && pixel(x, y) != 2)
          return ::testing::AssertionFailure()
                 << "colour " << pixel(x, y) << " at " << x << "," << y;
      }
    if (ink != 0) return ::testing::AssertionFailure() << "colour-2 pixels beside the name";
    return ::testing::AssertionSuccess();
  }

  // The colour of each side of item m's frame, or -1 when the sides differ.
  int frame_colour(int m) const {
    const int x = item_frame_left(m);
    const int c = pixel(x, 5);
    for (int i = 0; i <= 20; ++i)
      if (pixel(x + i, 5) != c || pixel(x + i, 21) != c) return -1;
    for (int y = 5; y <= 21; ++y)
      if (pixel(x, y) != c || pixel(x + 20, y) != c) return -1;
    return c;
  }
  int border_swatch() const { return pixel(159, 13); }
  bool slider_under_item(int m) const {
    const int x = 24 * m - 11;
    return pixel(x, 23) == 3 && pixel(x + 1, 24) == 0 && pixel(x + 6, 26) == 3 &&
           pixel(x - 1, 23) == 2 && pixel(x + 7, 23) == 2;
  }
  // One key for each wait: presses that arrive together would merge into one.
  void at_waits_tap(std::uint8_t scan, int times, bool gray = false) {
    for (int i = 0; i < times; ++i) at_wait([this, scan, gray] { tap(scan, gray); });
  }
};

TEST_F(PaintMenuTest, OpensWithTheSliderUnderItem1AndBlackNamedAndTheFillMarked) {
  at_wait([&] {
    EXPECT_TRUE(slider_under_item(1));
    // Names stand centred on column 285, four pixels a letter: six letters from 273.
    EXPECT_TRUE(name_box_shows("Черный", 273));
    EXPECT_EQ(ed.state.menu_page, 2);
    EXPECT_EQ(ed.state.menu_item, 1);
    EXPECT_EQ(ed.paint_menu.saved_menu_item, 4);
    EXPECT_EQ(frame_colour(4), 2) << "the fill mark around item 4, the start fill";
    for (int m : {1, 2, 3, 5, 6}) EXPECT_EQ(frame_colour(m), 3) << "icon " << m;
    EXPECT_EQ(border_swatch(), 3);
    esc();
  });
  EXPECT_EQ(open_paint_menu(ed), Next::Drawing);
}

TEST_F(PaintMenuTest, TheBuiltPageHoldsSixIconsTheSwatchesAndTheBorderItem) {
  at_wait([&] {
    // Copies of the item-4 icon stand at items 1..6 on a colour-2 ground.
    for (int m = 1; m <= 6; ++m) {
      const int x = item_frame_left(m);
      EXPECT_EQ(frame_colour(m), m == 4 ? 2 : 3) << "icon " << m;
      if (m <= 4) {
        EXPECT_EQ(pixel(x + 1, 6), 0) << "inside of icon " << m;
      }
      EXPECT_EQ(pixel(x + 22, 10), 2) << "ground right of icon " << m;
    }
    for (int m = 1; m <= 4; ++m) EXPECT_EQ(pixel(24 * (m - 1) + 15, 16), m - 1) << "swatch " << m;
    // The tile swatches: rows repeat every two, four pixels a byte.
    auto tile_pixel = [](const std::array<std::uint8_t, 2>& tile, int x, int y) {
      return (tile[y % 2] >> (6 - 2 * (x % 4))) & 3;
    };
    for (int x = 104; x <= 110; ++x) {
      EXPECT_EQ(pixel(x, 16), tile_pixel(ed.tile_red_blue, x, 16)) << x;
      EXPECT_EQ(pixel(x + 24, 17), tile_pixel(ed.tile_red_white, x + 24, 17)) << x + 24;
    }
    // Item 7: a black box in a colour-3 outline; the swatch in the border colour.
    EXPECT_EQ(pixel(149, 5), 3);
    EXPECT_EQ(pixel(169, 21), 3);
    EXPECT_EQ(pixel(170, 22), 0);
    EXPECT_EQ(pixel(168, 20), 0);
    EXPECT_EQ(border_swatch(), 3);
    // The main panel's other items are gone; right of column 173 it is unchanged.
    EXPECT_EQ(pixel(172, 10), 2);
    EXPECT_EQ(pixel(257, 5), 3);
    esc();
  });
  open_paint_menu(ed);
}

TEST_F(PaintMenuTest, EnterOnTheBorderItemStepsTheColourAndEscKeepsIt) {
  at_waits_tap(rt::scan::kRight, 6, true);
  const int expected[] = {1, 2, 3, 4};
  for (int border : expected) {
    at_wait([this, border] {
      if (border > 1) {
        EXPECT_EQ(ed.state.border_choice, border - 1);
        EXPECT_EQ(border_swatch(), border - 2);
      } else {
        EXPECT_EQ(ed.state.menu_item, 7);
        EXPECT_TRUE(name_box_shows("Граница", 271));  // seven letters from 271
      }
      enter();
    });
  }
  at_wait([this] {
    EXPECT_EQ(ed.state.border_choice, 4);
    EXPECT_EQ(border_swatch(), 3);
    enter();  // 1 again
  });
  at_wait([this] { esc(); });
  EXPECT_EQ(open_paint_menu(ed), Next::Drawing);
  EXPECT_EQ(ed.state.border_choice, 1);
  EXPECT_EQ(ed.state.fill_choice, 4);
  EXPECT_EQ(ed.state.menu_item, 4);
  EXPECT_EQ(ed.state.menu_page, 1);
  EXPECT_EQ(rows(0, 29), Pixels(marked_picture().begin(), marked_picture().begin() + 320 * 30));
}

TEST_F(PaintMenuTest, EnterOnAnItemChoosesTheFillAfterAPauseOf4Ticks) {
  at_waits_tap(rt::scan::kRight, 1, true);
  long long ticks_before = 0;
  at_wait([&] {
    EXPECT_TRUE(name_box_shows("Голубой", 271));
    ticks_before = backend.ticks_waited();
    enter();
  });
  EXPECT_EQ(open_paint_menu(ed), Next::Drawing);
  EXPECT_EQ(backend.ticks_waited() - ticks_before, 4);
  EXPECT_EQ(ed.state.fill_choice, 2);
  EXPECT_EQ(ed.state.menu_item, 4);
  EXPECT_EQ(ed.state.menu_page, 1);
  EXPECT_EQ(rows(0, 199), marked_picture());
}

TEST_F(PaintMenuTest, LaterOpeningsPutThePageBackAtOnceWithTheCurrentBorder) {
  Pixels first_page;
  at_wait([&] {
    first_page = rows(0, 29);
    tap(rt::scan::kLeft, true);  // item 1 already: nothing moves
  });
  at_wait([&] {
    EXPECT_EQ(rows(0, 29), first_page);
    esc();
  });
  const long long waits_before_first = backend.waits();
  open_paint_menu(ed);
  EXPECT_GT(backend.waits() - waits_before_first, 100) << "the first opening is animated";
  EXPECT_EQ(ed.paint_menu.paint_panel_ready, 1);

  // Second opening, after a fill was chosen and the border changed.
  ed.state.fill_choice = 6;
  ed.state.border_choice = 2;
  reopen_panel();
  long long waits_before_second = 0;
  at_wait([&] {
    EXPECT_EQ(border_swatch(), 1);
    EXPECT_EQ(frame_colour(6), 2);
    EXPECT_EQ(frame_colour(4), 3);
    EXPECT_TRUE(slider_under_item(1));
    // Apart from the swatch and the marks, the page is the kept one.
    ed.gfx.LINE(151, 7, 167, 19, 3, LineStyle::FilledBox);
    draw_item_frame(ed, 6, 3);
    draw_item_frame(ed, 4, 2);
    show_item_name(ed);
    EXPECT_EQ(rows(0, 29), first_page);
    esc();
  });
  waits_before_second = backend.waits();
  open_paint_menu(ed);
  EXPECT_EQ(backend.waits() - waits_before_second, 0) << "no animation the second time";
}

}  // namespace
}  // namespace zgr::testing
