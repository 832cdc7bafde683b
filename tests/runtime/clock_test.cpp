// DELAY: rounding to whole clock ticks and refusing pauses outside 0..86400 seconds.
#include "runtime/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace zgr::rt {
namespace {

struct TickCase {
  double seconds;
  int ticks;
};

class DelayTicksTest : public ::testing::TestWithParam<TickCase> {};

// The failed value is streamed out because the parameters are doubles in a struct, which gtest
// would otherwise print as raw bytes.
TEST_P(DelayTicksTest, RoundsToTheNearestTick) {
  EXPECT_EQ(delay_ticks(GetParam().seconds), GetParam().ticks) << GetParam().seconds;
}

// The expected counts fit about 18.2065 ticks a second: 0.5 s is 9.10 ticks and gives 9, 10 s is
// 182.07 and gives 182. The pair 0.027 and 0.0275 sits on either side of half a tick.
INSTANTIATE_TEST_SUITE_P(Pauses, DelayTicksTest,
                         ::testing::Values(TickCase{0, 0}, TickCase{0.01, 0}, TickCase{0.02, 0},
                                           TickCase{0.027, 0},   // 0.4916 ticks
                                           TickCase{0.0275, 1},  // 0.5007 ticks
                                           TickCase{0.05, 1}, TickCase{0.5, 9}, TickCase{1, 18},
                                           TickCase{10, 182}, TickCase{86400, 1573040}));

class RecordingBackend : public Backend {
 public:
  void poll_events(KeySink&) override {}
  void idle(const DisplayMemory&) override {}
  // Storing the count instead of sleeping lets a DELAY of 86400 seconds return at once.
  void wait_ticks(int ticks, const DisplayMemory&) override { waits.push_back(ticks); }
  void present(const DisplayMemory&) override {}
  std::vector<int> waits;
};

// A clock on a back end that records its waits, with the failures it raised.
class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    failures.install([this](int n) { raised.push_back(n); });
  }
  RecordingBackend backend;
  DisplayMemory screen{};
  Failures failures;
  std::vector<int> raised;
  // Declared last because it is built from backend, screen and failures, which must exist before
  // it.
  Clock clock{backend, screen, failures};
};

TEST_F(ClockTest, DelayWaitsItsTicksAndHandsOverZeroTickSteps) {
  clock.DELAY(0.02);
  clock.DELAY(1);
  clock.DELAY(86400);
  EXPECT_EQ(backend.waits, (std::vector<int>{0, 18, 1573040}));
  EXPECT_TRUE(raised.empty());
}

// The limits apply to the seconds, not the rounded ticks: -0.001 would round to 0 ticks and pass.
// NaN compares false with both limits, so a check for "too small or too large" alone would let it
// through.
TEST_F(ClockTest, PausesOutsideTheRangeRaiseFailure5AndWaitNothing) {
  for (double s : {-0.001, -1.0, 86400.001, 1e300, std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::infinity()}) {
    clock.DELAY(s);
  }
  EXPECT_TRUE(backend.waits.empty());
  EXPECT_EQ(raised, std::vector<int>(6, failure::kBadArgument));
}

}  // namespace
}  // namespace zgr::rt
