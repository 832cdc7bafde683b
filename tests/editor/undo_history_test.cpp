// One bank's undo history on its own: steps as changed bytes, undo and redo through them, the
// redo steps a new step forgets, the saved state, the step limit and the memory bound.
#include "core/undo_history.h"

#include <gtest/gtest.h>

#include <random>

namespace zgr {
namespace {

using Screen = rt::DisplayMemory;

// A screen of random bytes: a step from any other screen changes nearly all of its bytes.
Screen noise(unsigned seed) {
  std::mt19937 random(seed);
  Screen s{};
  for (std::uint8_t& b : s) b = static_cast<std::uint8_t>(random());
  return s;
}

Screen with_pixel(Screen s, int x, int y, int colour) {
  rt::write_pixel(s, x, y, colour);
  return s;
}

TEST(UndoHistory, StepsGoBackAndForthThroughThePicturesRecorded) {
  UndoHistory h;
  const Screen a{}, b = with_pixel(a, 5, 5, 3), c = noise(1);
  h.start(a, {});
  EXPECT_FALSE(h.record(a, {true, 1, 2, 3})) << "no change, no step";
  EXPECT_EQ(h.line(), (PendingLine{true, 1, 2, 3})) << "but the line is taken";
  EXPECT_TRUE(h.record(b, {}));
  EXPECT_TRUE(h.record(c, {true, 7, 8, 0}));
  EXPECT_EQ(h.undo_steps(), 2u);
  ASSERT_TRUE(h.undo());
  EXPECT_EQ(h.picture(), b);
  EXPECT_EQ(h.line(), PendingLine{});
  ASSERT_TRUE(h.undo());
  EXPECT_EQ(h.picture(), a);
  EXPECT_EQ(h.line(), (PendingLine{true, 1, 2, 3})) << "the line of the state undone to";
  EXPECT_FALSE(h.undo());
  ASSERT_TRUE(h.redo());
  ASSERT_TRUE(h.redo());
  EXPECT_EQ(h.picture(), c);
  EXPECT_EQ(h.line(), (PendingLine{true, 7, 8, 0}));
  EXPECT_FALSE(h.redo());
  // A new step after an undo forgets what could have been redone.
  ASSERT_TRUE(h.undo());
  EXPECT_TRUE(h.record(with_pixel(b, 0, 0, 1), {}));
  EXPECT_EQ(h.redo_steps(), 0u);
  EXPECT_EQ(h.undo_steps(), 2u);
}

TEST(UndoHistory, AOnePixelStepCostsAFewBytes) {
  UndoHistory h;
  const Screen a = noise(2);
  h.start(a, {});
  h.record(with_pixel(with_pixel(a, 0, 0, 3 - rt::read_pixel(a, 0, 0)), 319, 199,
                      3 - rt::read_pixel(a, 319, 199)),
           {});
  EXPECT_EQ(h.bytes(), sizeof(UndoHistory::Step) + 2 * (4 + 1)) << "two runs of one byte";
}

TEST(UndoHistory, KeepsAtLeastAHundredWholeScreenStepsWithinItsBudget) {
  UndoHistory h;
  h.start(noise(0), {});
  std::vector<Screen> seen = {noise(0)};
  for (unsigned i = 1; i <= 250; ++i) {
    seen.push_back(noise(i));
    h.record(seen.back(), {});
    ASSERT_LE(h.bytes(), UndoHistory::kByteBudget) << "after step " << i;
  }
  ASSERT_GE(h.undo_steps(), UndoHistory::kMinSteps);
  const std::size_t kept = h.undo_steps();
  for (std::size_t k = 1; k <= kept; ++k) {
    ASSERT_TRUE(h.undo());
    ASSERT_EQ(h.picture(), seen[seen.size() - 1 - k]) << k << " steps back";
  }
  EXPECT_FALSE(h.undo()) << "the oldest steps are gone";
}

TEST(UndoHistory, SmallStepsAreKeptBeyondTheHundred) {
  UndoHistory h;
  Screen s{};
  h.start(s, {});
  for (int i = 0; i < 1000; ++i) {
    s = with_pixel(s, i % 320, i / 320, 1 + i % 3);
    h.record(s, {});
  }
  EXPECT_EQ(h.undo_steps(), 1000u);
}

TEST(UndoHistory, TheSavedStateIsKnownAgainAfterUndoAndLostWithTheRedoSteps) {
  UndoHistory h;
  const Screen a{}, b = with_pixel(a, 1, 1, 1), c = with_pixel(b, 2, 2, 2);
  h.start(a, {});
  EXPECT_FALSE(h.unsaved()) << "the start counts as saved";
  h.record(b, {});
  EXPECT_TRUE(h.unsaved());
  h.mark_saved();
  EXPECT_FALSE(h.unsaved());
  h.record(c, {});
  EXPECT_TRUE(h.unsaved());
  h.undo();
  EXPECT_FALSE(h.unsaved()) << "back at the saved picture";
  h.undo();
  EXPECT_TRUE(h.unsaved());
  h.record(c, {});  // forgets the step to b, the saved state
  h.undo();
  EXPECT_TRUE(h.unsaved()) << "a is not the saved picture";
}

}  // namespace
}  // namespace zgr
