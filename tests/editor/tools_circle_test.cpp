// The circle tool: the first circle, radius and aspect steps with their clamps, Esc restoring the
// picture, keys that keep the circle, recolouring by Ctrl, X repeating it, keys that wait for
// the tool's end, and boxes off the screen.
#include "tools/circle_tool.h"

#include "tools_fixture.h"

namespace zgr::testing {
namespace {

// Drives the circle tool with scripted keys and compares the display, pixel by pixel, with
// pictures built here. `base` is a copy, so the caller's picture stays intact and the drawn-on
// copy is returned. The expected circle comes from the runtime's own CIRCLE, so a match shows that
// the tool used the right centre, radius, colour and aspect, and left no trace of earlier circles.
// The ellipse's extent is checked separately, against fixed pixels, in the aspect-limits test.
Screen circle_over(Screen base, int x, int y, int radius, int colour, float aspect) {
  rt::Failures failures;
  rt::Graphics g(base, failures);
  g.CIRCLE(x, y, radius, colour, aspect);
  return base;
}

class CircleToolTest : public ToolTest {
 protected:
  // The circle settings left by an earlier use of the tool.
  void settings(int radius, float aspect) {
    // Capturing by value keeps the step independent of these parameters, which end with this call.
    step("", [=](Editor& e) {
      e.state.circle_radius = radius;
      e.state.circle_aspect = aspect;
    });
  }
  // The marked picture at (x, y) with a circle in `colour` with the editor's settings.
  Screen circled(const Editor& e, int colour = 3) const {
    // The mark goes in before the circle because its colour depends on the pixel beneath it.
    // Starting from `picture_` rather than the live display makes leftovers of an earlier circle
    // show up as differences.
    const EditorState& s = e.state;
    return circle_over(with_mark(picture_, s.cursor_x, s.cursor_y), s.cursor_x, s.cursor_y,
                       s.circle_radius, colour, s.circle_aspect);
  }
};

TEST_F(CircleToolTest, FirstUseDrawsRadius1WithAspect085OverTheMarkedPicture) {
  start_at(100, 100);
  each("\"c\"", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "circle");
    EXPECT_EQ(e.state.circle_radius, 1);
    EXPECT_EQ(e.state.circle_aspect, 0.85f);
    expect_screen(circled(e), "a radius-1 circle about the mark");
  });
  each("Esc", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    expect_screen(picture_marked(e), "the picture as it was");
  });
  run();
}

TEST_F(CircleToolTest, RadiusStepsByStepAndStaysWithin1To319) {
  struct Case {
    const char* what;
    int radius, step;
    const char* keys;
    int want;
  };
  // With step 9, 315 + 9 = 324 is cut to 319, and 5 - 9 = -4 is raised to 1. Away from the limits
  // the presses add up: 10 + 3 + 3 = 16.
  const Case cases[] = {
      {"Up adds step", 10, 3, "Up Up", 16},
      {"Down takes step", 10, 3, "Down", 7},
      {"Up clamps at 319", 315, 9, "Up", 319},
      {"Up at 319 stays and redraws", 315, 9, "Up Up Up", 319},
      {"Down clamps at 1", 5, 9, "Down", 1},
      {"Down at 1 stays", 1, 1, "Down Down", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    new_script();
    start_at(160, 100);
    settings(c.radius, 0.85f);
    set_step(c.step);
    each(std::string("\"c\" ") + c.keys, [&](Editor& e) {
      EXPECT_EQ(e.state.circle_radius, c.want);
      expect_screen(circled(e), "one circle of the new radius over the picture");
    });
    each("Esc", [&](Editor& e) {
      EXPECT_EQ(e.state.circle_radius, c.want) << "the radius outlives the tool";
      expect_screen(picture_marked(e), "the picture as it was");
    });
    run();
  }
}

TEST_F(CircleToolTest, AspectStepsByAFiftiethOfStepAndStaysWithin0To2) {
  struct Case {
    const char* what;
    float aspect;
    int step;
    const char* keys;
    float want;
  };
  // One press moves the aspect by 0.05 times the step, so step 9 moves it by 0.45: 0.85 goes to
  // 0.40, then to -0.05, which becomes 0. Likewise 1.8 + 0.45 = 2.25 becomes 2.
  const Case cases[] = {
      {"Left clamps at 0", 0.85f, 9, "Left Left", 0.0f},
      {"Left at 0 stays", 0.0f, 1, "Left", 0.0f},
      {"Right clamps at 2", 1.8f, 9, "Right", 2.0f},
      {"Right at 2 stays", 2.0f, 3, "Right Right", 2.0f},
      // Single-precision steps of 0.05 from 0.85: 23 stay just below 2, the 24th clamps;
      // 17 go just below 0 and clamp.
      {"23 steps right", 0.85f, 1,
       "Right Right Right Right Right Right Right Right Right Right "
       "Right Right Right Right Right Right Right Right Right Right "
       "Right Right Right",
       1.99999905f},
      {"24 steps right", 0.85f, 1,
       "Right Right Right Right Right Right Right Right Right Right "
       "Right Right Right Right Right Right Right Right Right Right "
       "Right Right Right Right",
       2.0f},
      {"17 steps left", 0.85f, 1,
       "Left Left Left Left Left Left Left Left Left Left Left Left "
       "Left Left Left Left Left",
       0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    new_script();
    start_at(160, 100);
    settings(20, c.aspect);
    set_step(c.step);
    each(std::string("\"c\" ") + c.keys, [&](Editor& e) {
      // The comparison is exact, so a tool that computed the aspect in double precision or in one
      // multiplication could miss the 23-step value.
      EXPECT_EQ(e.state.circle_aspect, c.want);
      expect_screen(circled(e), "one ellipse of the new aspect over the picture");
    });
    run();
  }
}

TEST_F(CircleToolTest, AspectLimitsGiveTheFlattestAndTheNarrowestEllipse) {
  start_at(160, 100);
  settings(20, 0.85f);
  set_step(9);
  // At aspect 0 the radius of 20 runs horizontally and the ellipse still has a vertical radius of
  // 1, so it covers columns 140 to 180 and rows 99 to 101.
  each("\"c\" Left Left", [&](Editor& e) {
    EXPECT_EQ(e.state.circle_aspect, 0.0f);
    const Screen marked = picture_marked(e);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        if (y < 99 || y > 101 || x < 140 || x > 180) {
          // ASSERT leaves the lambda at the first wrong pixel, which avoids a flood of reports
          // from a 64000-pixel scan.
          ASSERT_EQ(pixel(x, y), rt::read_pixel(marked, x, y)) << "only three rows drawn";
        }
    EXPECT_EQ(pixel(140, 100), 3) << "horizontal radius 20";
    EXPECT_EQ(pixel(160, 99), 3) << "vertical radius 1";
  });
  // Five presses are needed from 0: 0.45, 0.90, 1.35, 1.80, then 2.25 cut to 2. Above aspect 1 the
  // radius is the vertical one, and the horizontal one is 20 / 2 = 10.
  each("Right Right Right Right Right", [&](Editor& e) {
    EXPECT_EQ(e.state.circle_aspect, 2.0f);
    const Screen marked = picture_marked(e);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        if (y < 80 || y > 120 || x < 150 || x > 170) {
          ASSERT_EQ(pixel(x, y), rt::read_pixel(marked, x, y)) << "half as wide as high";
        }
    EXPECT_EQ(pixel(160, 80), 3) << "vertical radius 20";
    EXPECT_EQ(pixel(150, 100), 3) << "horizontal radius 10";
  });
  run();
}

TEST_F(CircleToolTest, EscAfterManyChangesRestoresThePictureExactly) {
  struct Case {
    const char* what;
    int x, y;
  };
  const Case cases[] = {{"in the middle", 160, 100},
                        {"near the bottom-left corner, the box clipped", 5, 190},
                        {"on the top-right corner", 319, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    new_script();
    start_at(c.x, c.y);
    // The radius goes from 1 to 28, 37, 28, 31 and 34, then the long run of Up by 9 reaches the
    // clamp at 319, and Down leaves 310. Colour and aspect changes are mixed in so that restoring
    // is tried after each kind of redraw.
    each(
        "\"c\" Alt \"9\" Up Up Up Left Right Right Ctrl \"2\" Up Down Alt \"3\" Left Left Up "
        "Ctrl \"4\" Right Up Alt \"9\" Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up "
        "Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Down Left Left Left Left",
        [&](Editor& e) {
          EXPECT_EQ(e.waiting_loop, "circle");
          EXPECT_EQ(e.state.circle_radius, 310);
        });
    each("Esc", [&](Editor& e) {
      EXPECT_EQ(e.waiting_loop, "drawing");
      expect_screen(picture_marked(e), "the picture as before C");
    });
    run();
  }
}

TEST_F(CircleToolTest, AnyOtherKeyKeepsTheCircleAndIsOtherwiseIgnored) {
  // "c" and "x" also have meanings in drawing mode, so they would show up if the key that ends the
  // tool were handled a second time there.
  for (const char* key : {"Enter", "\"c\"", "\"q\"", "Space", "F6", "\"x\""}) {
    SCOPED_TRACE(key);
    new_script();
    start_at(100, 100);
    each(std::string("\"c\" Up Up Up ") + key, [&](Editor& e) {
      EXPECT_EQ(e.waiting_loop, "drawing");
      EXPECT_EQ(e.state.pen_down, 0);
      EXPECT_EQ(e.state.line_pending, 0);
      expect_screen(circled(e), "the circle stays, the mark with it");
    });
    run();
  }
}

TEST_F(CircleToolTest, CtrlRecoloursTheCircleAtOnceAndTheNextArrowRemovesIt) {
  start_at(100, 100);
  each("\"c\" Up Up Ctrl \"2\"", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "circle");
    EXPECT_EQ(e.state.draw_colour, 1);
    expect_screen(circled(e, 1), "the circle in colour 1");
  });
  // The radius-3 circle must go before the radius-4 one is drawn; recolouring must not have made
  // it part of the saved background.
  each("Up", [&](Editor& e) {
    EXPECT_EQ(e.state.circle_radius, 4);
    expect_screen(circled(e, 1), "only the new circle, in colour 1");
  });
  each("Esc", [&](Editor& e) { expect_screen(picture_marked(e), "the picture as it was"); });
  run();
}

TEST_F(CircleToolTest, XInDrawingModeRepeatsTheLastCircleAtTheCursor) {
  start_at(100, 100);
  // Five Ups give radius 6 and one Right gives aspect 0.90. After Enter, three moves of 9 put the
  // cursor at 127.
  each("\"c\" Up Up Up Up Up Right Enter Alt \"9\" Right Right Right \"x\"", [&](Editor& e) {
    EXPECT_EQ(e.state.cursor_x, 127);
    EXPECT_EQ(e.state.circle_radius, 6);
    const float aspect = e.state.circle_aspect;
    EXPECT_EQ(aspect, 0.85f + 0.05f);
    // The first circle is laid over the unmarked picture because the mark has since moved to (127,
    // 100).
    Screen want = circle_over(picture_, 100, 100, 6, 3, aspect);
    want = circle_over(with_mark(want, 127, 100), 127, 100, 6, 3, aspect);
    expect_screen(want, "the kept circle and its repeat");
  });
  run();
}

TEST_F(CircleToolTest, BankKeyPressedWhileSizingSwitchesOnlyAfterTheTool) {
  start_at(100, 100);
  each("\"c\" Up F2", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "circle");
    EXPECT_EQ(e.state.current_bank, 1);
  });
  // Esc has to remove the circle before the waiting switch happens, or bank 1 would keep it; the
  // return by F1 below checks this.
  each("Esc", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    EXPECT_EQ(e.state.current_bank, 2);
    expect_screen(with_mark(Screen{}, 100, 100), "blank bank 2");
  });
  each("F1", [&](Editor& e) { expect_screen(picture_marked(e), "bank 1 without the circle"); });
  run();
}

// Typing can carry the cursor past a side edge so far that the clipped box is empty.
TEST_F(CircleToolTest, EmptyBoxBeyondTheRightEdgeIsReportedAndTheToolGoesOn) {
  start_at(160, 100);
  settings(5, 0.85f);
  // The pixel under the mark is put back before the cursor is moved by hand, otherwise a stray
  // mark would stay at the old place and spoil the final comparison.
  step("", [](Editor& e) {
    e.gfx.PSET(e.state.cursor_x, e.state.cursor_y, e.state.under_colour);
    e.state.cursor_x = 330;
    e.state.under_colour = -1;
  });
  // At x = 330 and radius 5 the box starts at 325, past the last column, 319. At radius 6 it
  // starts at 324 and is still empty.
  each("\"c\"", [](Editor& e) { EXPECT_EQ(e.waiting_loop, "error") << "the GET of the box"; });
  each("Esc", [](Editor& e) { EXPECT_EQ(e.waiting_loop, "circle"); });
  each("Up", [](Editor& e) { EXPECT_EQ(e.waiting_loop, "error") << "removing"; });
  each("Esc", [](Editor& e) { EXPECT_EQ(e.waiting_loop, "error") << "the GET of the new box"; });
  // The first Esc dismisses the report and returns to the tool; the second ends the tool, whose
  // removal of the circle then fails too.
  each("Esc Esc", [](Editor& e) { EXPECT_EQ(e.waiting_loop, "error") << "removing at Esc"; });
  each("Esc", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    EXPECT_EQ(e.state.circle_radius, 6);
    expect_screen(picture_, "the picture untouched");
  });
  run();
}

// No test comes before a change: a press at a limit still removes and draws the circle, which
// an empty box shows as two reports.
TEST_F(CircleToolTest, PressesAtALimitStillRemoveAndRedrawTheCircle) {
  struct Case {
    const char* key;
    float aspect;
  };
  // Each case starts at the limit its key pushes against, so neither radius nor aspect can change.
  for (const Case c : {Case{"Down", 0.85f}, Case{"Left", 0.0f}, Case{"Right", 2.0f}}) {
    SCOPED_TRACE(c.key);
    new_script();
    start_at(160, 100);
    settings(1, c.aspect);
    step("", [](Editor& e) {
      e.gfx.PSET(e.state.cursor_x, e.state.cursor_y, e.state.under_colour);
      e.state.cursor_x = 330;
      e.state.under_colour = -1;
    });
    // Esc clears the report from the first GET, so that the next two reports belong to the key
    // under test.
    each("\"c\" Esc", [](Editor& e) { EXPECT_EQ(e.waiting_loop, "circle"); });
    each(c.key, [](Editor& e) { EXPECT_EQ(e.waiting_loop, "error") << "removing"; });
    each("Esc", [](Editor& e) { EXPECT_EQ(e.waiting_loop, "error") << "the GET of the box"; });
    each("Esc", [&](Editor& e) {
      EXPECT_EQ(e.waiting_loop, "circle");
      EXPECT_EQ(e.state.circle_radius, 1);
      EXPECT_EQ(e.state.circle_aspect, c.aspect);
    });
    run();
  }
}

// Left of the screen the box's corners come out as (0, y) and (-4, y): the failed GET must not
// leave the previous circle's picture in work_image for the PUT at (0, y) to write.
TEST_F(CircleToolTest, EmptyBoxLeftOfTheScreenNeverPutsAnEarlierCirclesPicture) {
  start_at(10, 100);
  // Radius 1 about x = 10 spans columns 9 to 11, hence width 3. This confirms that `work_image`
  // really holds an earlier circle's picture before the failing GET.
  each("\"c\" Esc", [](Editor& e) { EXPECT_EQ(e.work_image.width(), 3); });
  step("", [](Editor& e) {
    e.gfx.PSET(e.state.cursor_x, e.state.cursor_y, e.state.under_colour);
    e.state.cursor_x = -5;
    e.state.under_colour = -1;
  });
  each("\"c\"", [](Editor& e) { EXPECT_EQ(e.waiting_loop, "error"); });
  // An error here shows that the PUT was refused; a leftover 3-wide image would fit at (0, y) and
  // be written without a report.
  each("Esc Esc", [](Editor& e) { EXPECT_EQ(e.waiting_loop, "error") << "removing at Esc"; });
  each("Esc", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    expect_screen(picture_, "the picture untouched");
  });
  run();
}

}  // namespace
}  // namespace zgr::testing
