// Mirroring of the held block: V and H at every parity of size, the marker and the picture under
// it afterwards, twice giving the block back, and a whole-screen block.
#include "tools/mirroring.h"

#include "tools_fixture.h"

namespace zgr::testing {
namespace {

enum class Axis { Vertical, Horizontal };

class MirrorTest : public ToolTest {
 protected:
  // B at (x, y), the rectangle grown to (dx + 1) x (dy + 1) a pixel at a time, Enter.
  void take(int x, int y, int dx, int dy) {
    start_at(x, y);
    left_ = x;
    top_ = y - dy;
    dx_ = dx;
    dy_ = dy;
    std::string words = "\"b\"";
    for (int i = 1; i < dx; ++i) words += " Right";
    for (int i = 1; i < dy; ++i) words += " Up";
    each(words + " Enter", [=](Editor& e) {
      ASSERT_EQ(e.block.dx, dx);
      ASSERT_EQ(e.block.dy, dy);
    });
  }
  int block(int i, int j) const { return rt::read_pixel(picture_, left_ + i, top_ + j); }
  int mirrored(Axis axis, int i, int j) const {
    return axis == Axis::Vertical ? block(i, dy_ - j) : block(dx_ - i, j);
  }
  // `base` with the marker of the block mirrored on `axis` at the place of taking.
  Screen with_mirrored_marker(Screen base, Axis axis) const {
    change_box(base, left_, top_, left_ + dx_, top_ + dy_,
               [&](int c, int x, int y) { return c ^ (3 - mirrored(axis, x - left_, y - top_)); });
    return base;
  }

  int left_ = 0, top_ = 0, dx_ = 0, dy_ = 0;
};

struct Size {
  int dx, dy;
};
// Two rows (one pass), odd and even row and column counts, and a wide flat block.
constexpr Size kSizes[] = {{1, 1}, {2, 2}, {3, 4}, {8, 5}, {4, 1}};

TEST_F(MirrorTest, MirrorsTheBlockInPlaceAndPStampsTheMirrorImage) {
  for (const Size size : kSizes)
    for (const Axis axis : {Axis::Vertical, Axis::Horizontal}) {
      SCOPED_TRACE(::testing::Message()
                   << (axis == Axis::Vertical ? "V " : "H ") << size.dx << "x" << size.dy);
      new_script();
      take(100, 100, size.dx, size.dy);
      each(axis == Axis::Vertical ? "\"v\"" : "\"h\"", [&, axis](Editor& e) {
        EXPECT_EQ(e.waiting_loop, "block-move");
        EXPECT_EQ(e.state.cursor_x, 100) << "the block does not move";
        EXPECT_EQ(e.state.cursor_y, 100);
        expect_screen(with_mirrored_marker(picture_, axis),
                      "the picture as before under the mirrored block's marker");
      });
      // Nine to the right is clear of the block's place.
      Screen stamped = picture_;
      change_box(stamped, 109, top_, 109 + dx_, 100,
                 [&, axis](int, int x, int y) { return mirrored(axis, x - 109, y - top_); });
      each("Alt \"9\" Right \"p\" Esc",
           [&, stamped](Editor&) { expect_screen(with_mark(stamped, 109, 100), "the stamp"); });
      run();
    }
}

TEST_F(MirrorTest, TwiceGivesTheBlockBack) {
  for (const char* twice : {"\"v\" \"V\"", "\"h\" \"H\""}) {
    SCOPED_TRACE(twice);
    new_script();
    take(200, 150, 6, 3);
    each(twice, [&](Editor& e) {
      Screen want = picture_;
      change_box(want, 200, 147, 206, 150, [](int, int, int) { return 3; });
      expect_screen(want, "the solid marker of the block as taken");
      for (int j = 0; j <= 3; ++j)
        for (int i = 0; i <= 6; ++i) ASSERT_EQ(buffer_pixel(e.block_image, i, j), block(i, j));
    });
    each("Esc", [&](Editor& e) { expect_screen(picture_marked(e), "the picture as it was"); });
    run();
  }
}

TEST_F(MirrorTest, WholeScreenBlockStampedInPlaceGivesTheMirroredPicture) {
  for (const Axis axis : {Axis::Vertical, Axis::Horizontal}) {
    SCOPED_TRACE(axis == Axis::Vertical ? "V" : "H");
    new_script();
    start_at(0, 199);
    set_step(9);
    // 23 presses reach row 0 and 36 column 319, the last of each clamped.
    std::string words = "\"b\"";
    for (int i = 0; i < 23; ++i) words += " Up";
    for (int i = 0; i < 36; ++i) words += " Right";
    each(words + " Enter", [](Editor& e) {
      ASSERT_EQ(e.block.dx, 319);
      ASSERT_EQ(e.block.dy, 199);
    });
    each(axis == Axis::Vertical ? "\"v\" \"p\" Esc" : "\"h\" \"p\" Esc", [&, axis](Editor& e) {
      const Screen mirror = screen_of([&](int x, int y) {
        return axis == Axis::Vertical ? rt::read_pixel(picture_, x, 199 - y)
                                      : rt::read_pixel(picture_, 319 - x, y);
      });
      expect_screen(with_mark(mirror, 0, 199), "the picture mirrored");
      EXPECT_EQ(e.state.under_colour, rt::read_pixel(mirror, 0, 199));
    });
    run();
  }
}

}  // namespace
}  // namespace zgr::testing
