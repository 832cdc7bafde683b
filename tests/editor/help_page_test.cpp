// The help page: page and text drawn over the picture below the panel, Esc only, and the
// picture given back as it was.
#include "text/help_page.h"
#include "command_fixture.h"
#include "runtime/key_texts.h"

namespace zgr::testing {
namespace {

class HelpPageTest : public CommandTest {
 public:
  HelpPageTest() {
    open_panel_over_picture(11, 6);
    ed.state.last_key = rt::key::kEnter;
  }
};

TEST_F(HelpPageTest, PageTextAndShadowStandWhereTheyShould) {
  at_wait([&] {
    EXPECT_EQ(pixel(1, 30), 3);
    EXPECT_EQ(pixel(319, 199), 3);
    EXPECT_EQ(pixel(300, 140), 2);
    // Line 1, "F1-F5 - экраны/B,ENTER - взять блок": "F" (70) goes 5 up, face from (29,49),
    // shadow from (30,50).
    for (int y = 44; y <= 49; ++y) EXPECT_EQ(pixel(29, y), 3) << y;
    EXPECT_EQ(pixel(30, 50), 0);
    EXPECT_EQ(pixel(30, 44), 2);
    // The right column: "B" (66) goes 1 up from (179,49); its shadow from (180,50).
    EXPECT_EQ(pixel(179, 48), 3);
    EXPECT_EQ(pixel(180, 50), 0);
    // Line 15 stands on row 190, its words 22 spaces in: "Н" (141) goes 4 up from (117,189).
    for (int y = 185; y <= 189; ++y) EXPECT_EQ(pixel(117, y), 3) << y;
    EXPECT_EQ(pixel(118, 190), 0);
    EXPECT_EQ(pixel(113, 189), 2);
    // The frame of item 6 shows the command is running.
    EXPECT_EQ(pixel(item_frame_left(6), 5), 2);
    esc();
  });
  show_help_page(ed);
}

TEST_F(HelpPageTest, RowsBelowTheLastLineAndTheEmptyLinesStayPage) {
  at_wait([&] {
    for (int y = 125; y <= 180; ++y)
      for (int x = 2; x <= 318; ++x) ASSERT_EQ(pixel(x, y), 2) << x << "," << y;
    esc();
  });
  show_help_page(ed);
}

TEST_F(HelpPageTest, OnlyEscClosesItAndThePictureComesBackColumn0Included) {
  const Pixels before = rows(0, 199);
  Pixels page;
  at_wait([&] {
    page = rows(0, 199);
    // Column 0 of the picture shows beside the page.
    for (int y = 30; y <= 199; ++y) EXPECT_EQ(pixel(0, y), marked_picture()[320 * y]) << y;
    type("q");
    enter();
    tap(rt::scan::kSpace);
    tap(rt::scan::kF1);
    tap(rt::scan::kUp, true);
  });
  at_wait([&] {
    EXPECT_EQ(rows(0, 199), page);
    esc();
  });
  show_help_page(ed);
  EXPECT_EQ(rows(0, 199), before);
  EXPECT_EQ(ed.state.last_key, rt::key::kEnter) << "the Enter that opened the page";
}

TEST_F(HelpPageTest, ASecondOpeningShowsTheSamePage) {
  Pixels first;
  at_wait([&] {
    first = rows(0, 199);
    esc();
  });
  show_help_page(ed);
  at_wait([&] {
    EXPECT_EQ(rows(0, 199), first);
    esc();
  });
  show_help_page(ed);
}

}  // namespace
}  // namespace zgr::testing
