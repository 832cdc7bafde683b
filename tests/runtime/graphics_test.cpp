// Graphics services on cases the golden pictures leave out: bad arguments, buffer sizes, the
// pen and colour they leave, and display memory outside the picture rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/graphics.h"

namespace zgr::rt {
namespace {

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    failures_.install([this](int n) { raised_.push_back(n); });
  }
  bool gaps_untouched() const {
    for (int i = 8000; i < 8192; ++i)
      if (screen_[i] != 0 || screen_[i + 8192] != 0) return false;
    return true;
  }

  DisplayMemory screen_{};
  Failures failures_;
  std::vector<int> raised_;
  Graphics gfx_{screen_, failures_};
};

TEST_F(GraphicsTest, BadArgumentsFailWithFiveAndDrawNothing) {
  ImageBuffer buffer(ImageBuffer::kWholeScreen);
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"CIRCLE negative radius", [&] { gfx_.CIRCLE(100, 100, -3, 3, 1.0f); }},
      {"CIRCLE negative aspect", [&] { gfx_.CIRCLE(100, 100, 10, 3, -1.0f); }},
      {"PAINT empty tile", [&] { gfx_.PAINT(100, 100, std::span<const std::uint8_t>{}, 3); }},
      {"DRAW colour 4", [&] { gfx_.DRAW("C4R5"); }},
      {"DRAW scale 0", [&] { gfx_.DRAW("S0R5"); }},
      {"DRAW angle 361", [&] { gfx_.DRAW("TA361R5"); }},
      {"DRAW length over 32767", [&] { gfx_.DRAW("R32768"); }},
      {"DRAW endless digits", [&] { gfx_.DRAW("R99999999999999999999999"); }},
      {"DRAW T without A", [&] { gfx_.DRAW("T45R5"); }},
      {"DRAW M without y", [&] { gfx_.DRAW("M10,"); }},
      {"DRAW C without number", [&] { gfx_.DRAW("CR5"); }},
      {"GET corner off screen", [&] { gfx_.GET(0, 0, 320, 10, buffer); }},
      {"PUT off screen", [&] { gfx_.PUT(-1, 0, buffer, PutAction::Pset); }},
  };
  for (const auto& [what, call] : calls) {
    raised_.clear();
    call();
    EXPECT_EQ(raised_, std::vector<int>{5}) << what;
  }
  EXPECT_EQ(screen_, DisplayMemory{});
}

TEST_F(GraphicsTest, GetIntoATooSmallBufferFailsAndKeepsTheBuffer) {
  gfx_.LINE(0, 0, 20, 20, 3, LineStyle::FilledBox);
  ImageBuffer small(ImageBuffer::bytes_for(21, 21) - 1);
  gfx_.GET(0, 0, 20, 20, small);
  EXPECT_EQ(raised_, std::vector<int>{5});
  EXPECT_EQ(small.width(), 0);
  ImageBuffer exact(ImageBuffer::bytes_for(21, 21));
  gfx_.GET(20, 20, 0, 0, exact);
  EXPECT_EQ(raised_, std::vector<int>{5});
  EXPECT_EQ(exact.width(), 21);
  EXPECT_EQ(exact.height(), 21);
}

TEST_F(GraphicsTest, PutOfABufferThatClaimsMoreThanItHoldsFails) {
  ImageBuffer buffer(8);
  buffer.data()[0] = 40;  // 40 x 1 needs 14 bytes
  buffer.data()[2] = 1;
  gfx_.PUT(0, 0, buffer, PutAction::Pset);
  EXPECT_EQ(raised_, std::vector<int>{5});
  EXPECT_EQ(screen_, DisplayMemory{});
}

TEST_F(GraphicsTest, GetKeepsRowsOnByteBoundariesWithUnusedBitsClear) {
  // Pixels 13..18 of row 7: colours 1 2 3 1 2 3.
  for (int x = 13; x <= 18; ++x) gfx_.PSET(x, 7, (x - 13) % 3 + 1);
  ImageBuffer buffer(ImageBuffer::kWholeScreen);
  gfx_.GET(13, 7, 18, 8, buffer);
  const std::uint8_t* b = buffer.data();
  EXPECT_EQ(b[0] | (b[1] << 8), 6);
  EXPECT_EQ(b[2] | (b[3] << 8), 2);
  EXPECT_EQ(b[4], 0b01101101);  // 1 2 3 1
  EXPECT_EQ(b[5], 0b10110000);  // 2 3, then two unused pixels
  EXPECT_EQ(b[6], 0);
  EXPECT_EQ(b[7], 0);
}

TEST_F(GraphicsTest, WholeScreenServicesLeaveTheGapBytesAlone) {
  gfx_.LINE(-5, -5, 400, 400, 3, LineStyle::FilledBox);
  EXPECT_TRUE(gaps_untouched());
  gfx_.CLS();
  const std::uint8_t tile[] = {0x12, 0x21};  // 0 1 0 2 on even rows, 0 2 0 1 on odd rows
  gfx_.PAINT(10, 10, tile, 3);
  EXPECT_TRUE(gaps_untouched());
  ImageBuffer buffer(ImageBuffer::kWholeScreen);
  gfx_.GET(0, 0, 319, 199, buffer);
  gfx_.PUT(0, 0, buffer, PutAction::Preset);
  EXPECT_TRUE(gaps_untouched());
  EXPECT_EQ(gfx_.POINT(0, 0), 3);      // colour 0 inverted
  EXPECT_EQ(gfx_.POINT(319, 199), 2);  // colour 1 inverted
}

TEST_F(GraphicsTest, PointIsMinusOneOffTheScreen) {
  gfx_.PSET(319, 199, 2);
  EXPECT_EQ(gfx_.POINT(319, 199), 2);
  for (auto [x, y] : {std::pair{-1, 0}, {320, 0}, {0, -1}, {0, 200}})
    EXPECT_EQ(gfx_.POINT(x, y), -1) << x << "," << y;
}

TEST_F(GraphicsTest, PsetOffTheScreenDrawsNothingButMovesThePen) {
  gfx_.PSET(-10, 50, 2);
  EXPECT_EQ(screen_, DisplayMemory{});
  EXPECT_EQ(gfx_.pen_x(), -10);
  EXPECT_EQ(gfx_.draw_colour(), 2);
  gfx_.DRAW("R12");  // from the pen off the left edge to x = 2
  EXPECT_EQ(gfx_.POINT(0, 50), 2);
  EXPECT_EQ(gfx_.POINT(2, 50), 2);
  EXPECT_EQ(gfx_.POINT(3, 50), 0);
}

TEST_F(GraphicsTest, PaintOffTheScreenDrawsNothingAndLeavesThePen) {
  const std::uint8_t tile[] = {0x9A, 0xA9};
  const std::vector<std::pair<const char*, std::function<void()>>> fills = {
      {"colour left", [&] { gfx_.PAINT(-1, 50, 2, 3); }},
      {"colour right", [&] { gfx_.PAINT(320, 50, 2, 3); }},
      {"tile above", [&] { gfx_.PAINT(50, -1, tile, 3); }},
      {"tile below", [&] { gfx_.PAINT(50, 200, tile, 3); }},
  };
  for (const auto& [name, fill] : fills) {
    gfx_.PSET(40, 30, 1);
    fill();
    EXPECT_EQ(gfx_.pen_x(), 40) << name;
    EXPECT_EQ(gfx_.pen_y(), 30) << name;
    EXPECT_EQ(gfx_.draw_colour(), 1) << name;
    EXPECT_EQ(gfx_.POINT(41, 30), 0) << name;
  }
  EXPECT_TRUE(raised_.empty());
  gfx_.PAINT(60, 70, 2, 3);  // on the screen the pen moves to the start point
  EXPECT_EQ(gfx_.pen_x(), 60);
  EXPECT_EQ(gfx_.pen_y(), 70);
}

// Repainting over a tile: pixels that already show what the fill would put there start no span.
TEST_F(GraphicsTest, PaintStartsNoSpanWherePaintingWouldChangeNothing) {
  const std::uint8_t red_white[] = {0xAB, 0xBC};  // rows 2 2 2 3 and 2 3 3 0
  const std::uint8_t red_blue[] = {0x9A, 0xA9};   // rows 2 1 2 2 and 2 2 2 1
  gfx_.PAINT(100, 100, red_white, 3);
  const DisplayMemory tiled = screen_;
  gfx_.PAINT(100, 100, red_white, 3);  // the same tile again changes nothing
  EXPECT_EQ(screen_, tiled);

  // A second tile over the first, border 3: the seed row's span is x = 100..102; above and below
  // it the one pixel that is not colour 3 already shows red-blue's pixel, so the fill stops.
  gfx_.PAINT(100, 100, red_blue, 3);
  for (int y : {99, 101, 150, 199})
    for (int x : {0, 98, 101, 102, 319})
      EXPECT_EQ(gfx_.POINT(x, y), read_pixel(tiled, x, y)) << x << "," << y;
  EXPECT_EQ(gfx_.POINT(100, 100), 2);
  EXPECT_EQ(gfx_.POINT(101, 100), 1);  // red-blue's pixel where red-white had 2
}

TEST_F(GraphicsTest, EllipseRadiiAreTheExactProductOrQuotientRounded) {
  // 81 / 1.2 is just below 67.5: horizontal radius 67, so the ellipse reaches x = 67, not 68.
  gfx_.CIRCLE(100, 100, 81, 3, 1.2f);
  EXPECT_EQ(gfx_.POINT(167, 100), 3);
  EXPECT_EQ(gfx_.POINT(168, 100), 0);
  EXPECT_EQ(gfx_.POINT(100, 19), 3);
}

TEST_F(GraphicsTest, UnknownDrawCommandKeepsWhatCameBefore) {
  gfx_.DRAW("BM10,10R3KR3");
  EXPECT_EQ(raised_, std::vector<int>{5});
  EXPECT_EQ(gfx_.POINT(13, 10), 3);
  EXPECT_EQ(gfx_.POINT(14, 10), 0);
  EXPECT_EQ(gfx_.pen_x(), 13);
}

TEST_F(GraphicsTest, QuarterTurnsStretchByTheExactPixelShape) {
  gfx_.DRAW("BM100,100A1R6");  // up 6 * 5/6 = 5
  EXPECT_EQ(gfx_.pen_x(), 100);
  EXPECT_EQ(gfx_.pen_y(), 95);
  gfx_.DRAW("A3U5");  // right 5 * 6/5 = 6
  EXPECT_EQ(gfx_.pen_x(), 106);
  gfx_.DRAW("A1BM+0,+0TA90R6");  // TA rounds: the same 5 up
  EXPECT_EQ(gfx_.pen_y(), 90);
}

TEST_F(GraphicsTest, DrawLettersInEitherCase) {
  gfx_.DRAW("bm10,10r2d2");
  gfx_.DRAW("BM20,10R2D2");
  for (int dx = 0; dx < 5; ++dx)
    for (int dy = 0; dy < 4; ++dy)
      EXPECT_EQ(gfx_.POINT(10 + dx, 10 + dy), gfx_.POINT(20 + dx, 10 + dy)) << dx << "," << dy;
}

TEST_F(GraphicsTest, FailingHandlerlessServiceEndsTheProgram) {
  Failures none;
  Graphics gfx(screen_, none);
  EXPECT_THROW(gfx.DRAW("Q"), FatalFailure);
}

}  // namespace
}  // namespace zgr::rt
