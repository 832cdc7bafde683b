// The headless back end: its key queue, the typing helpers, the virtual clock and the idle hook.
#include "runtime/headless_backend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/keyboard.h"

namespace zgr::rt {
namespace {

class RecordingSink : public KeySink {
 public:
  void on_key(const KeyEvent& e) override { events.push_back(e); }
  void on_close() override { ++closes; }
  std::vector<KeyEvent> events;
  int closes = 0;
};

// Time here is the sum of the ticks asked for: 0 + 18 + 1573040 = 1573058. The zero-tick wait
// moves no time but still counts, so three waits are expected.
TEST(HeadlessBackendTest, VirtualClockAdvancesByWholeTicksWithoutSleeping) {
  HeadlessBackend backend;
  DisplayMemory screen{};
  backend.wait_ticks(0, screen);
  EXPECT_EQ(backend.now_ms(), 0);
  backend.wait_ticks(18, screen);
  EXPECT_NEAR(backend.now_ms(), 18 * 1000 / kTicksPerSecond, 1e-9);
  // A whole day of ticks passes at once.
  backend.wait_ticks(1573040, screen);
  // The tolerance is wider than above because a day is about 86.4 million ms, where neighbouring
  // doubles lie about 1.5e-8 apart, so 1e-9 could not be met reliably.
  EXPECT_NEAR(backend.now_ms(), (1573040 + 18) * 1000 / kTicksPerSecond, 1e-6);
  EXPECT_EQ(backend.ticks_waited(), 1573058);
  EXPECT_EQ(backend.waits(), 3);
}

TEST(HeadlessBackendTest, TapsAndChordsCarryTheFlagsOfARealKeyboard) {
  HeadlessBackend backend;
  backend.tap(scan::kCtrl);
  backend.chord(scan::kCtrl, scan::kQ, shift::kNumLock);
  RecordingSink sink;
  backend.poll_events(sink);
  // A tap queues two events and a chord four (modifier down, key down, key up, modifier up), so 2
  // + 4 = 6. ASSERT stops the test before the indexing below could run past the end.
  ASSERT_EQ(sink.events.size(), 6u);
  EXPECT_EQ(sink.events[0].shift, shift::kCtrl);  // a modifier's press includes its own flag
  EXPECT_FALSE(sink.events[1].pressed);
  EXPECT_EQ(sink.events[1].shift, 0);
  EXPECT_EQ(sink.events[2].scan, scan::kCtrl);
  EXPECT_EQ(sink.events[3].scan, scan::kQ);
  EXPECT_EQ(sink.events[3].shift, shift::kCtrl | shift::kNumLock);
  EXPECT_EQ(sink.events[3].character, 0x11);
  EXPECT_EQ(sink.events[5].shift, shift::kNumLock);
  EXPECT_TRUE(backend.queue_empty());
}

TEST(HeadlessBackendTest, TypedTextReachesInkeyInEitherLayout) {
  HeadlessBackend backend;
  DisplayMemory screen{};
  Keyboard keys(backend, screen);
  // A refusal is all or nothing: the queue stays empty although later characters of the text do
  // exist in the Russian layout.
  ASSERT_TRUE(backend.type("Hi, Ёж!\r", Layout::Russian) == false);  // H is not Russian
  ASSERT_TRUE(backend.queue_empty());
  ASSERT_TRUE(backend.type("Hi!\x1B"));
  ASSERT_TRUE(backend.type("Ёж, №1", Layout::Russian));
  std::string got;
  for (std::string k; !(k = keys.INKEY()).empty();) got += k;
  // Each Cyrillic letter and the number sign arrive as one byte. The literal is split because a
  // hex escape would otherwise take the following 1 as another digit.
  EXPECT_EQ(got,
            "Hi!\x1B\xF0\xA6, \xFC"
            "1");
}

TEST(HeadlessBackendTest, IdleRunsTheDriversHookUntilTheProgramEnds) {
  HeadlessBackend backend;
  DisplayMemory screen{};
  Keyboard keys(backend, screen);
  std::vector<std::string> script = {"a", "b"};
  std::size_t next = 0;
  backend.set_idle_hook([&] {
    if (next < script.size()) {
      backend.type(script[next++]);
    } else {
      backend.queue_close();
    }
  });
  std::string got;
  try {
    // Only an exception leaves this loop. The hook supplies a, then b, then the close, one per
    // idle, hence three idles.
    for (;;) got += keys.INKEY();
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 0);
  }
  EXPECT_EQ(got, "ab");
  EXPECT_EQ(backend.idles(), 3);
}

// Both halves of the tap are queued again while being delivered. Had the poll drained the live
// queue, it would not end; it delivers the two events it started with.
TEST(HeadlessBackendTest, EventsQueuedDuringAPollWaitForTheNext) {
  HeadlessBackend backend;
  struct Requeue : KeySink {
    HeadlessBackend& b;
    int seen = 0;
    explicit Requeue(HeadlessBackend& backend) : b(backend) {}
    void on_key(const KeyEvent& e) override {
      ++seen;
      b.queue(e);
    }
    void on_close() override {}
  } sink(backend);
  backend.tap(0x1E);
  backend.poll_events(sink);
  EXPECT_EQ(sink.seen, 2);
  EXPECT_FALSE(backend.queue_empty());
}

}  // namespace
}  // namespace zgr::rt
