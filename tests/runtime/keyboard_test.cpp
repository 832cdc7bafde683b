// Key traps and INKEY against a scripted fake back end.
#include "runtime/keyboard.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "runtime/keymap.h"

namespace zgr::rt {
namespace {

using shift::kAlt;
using shift::kCapsLock;
using shift::kCtrl;
using shift::kInsert;
using shift::kLeftShift;
using shift::kNumLock;
using shift::kRightShift;
using shift::kScrollLock;

// Delivers queued events at each poll; the test may feed more from idle().
class FakeBackend : public Backend {
 public:
  // `gray`: the separate cursor block rather than the keypad.
  void press(std::uint8_t scan, std::uint8_t flags = 0, bool gray = false) {
    events.push_back(make_key_event(Layout::Latin, scan, flags, true, gray));
  }
  void release(std::uint8_t scan, std::uint8_t flags = 0, bool gray = false) {
    events.push_back(make_key_event(Layout::Latin, scan, flags, false, gray));
  }
  void tap(std::uint8_t scan, std::uint8_t flags = 0, bool gray = false) {
    press(scan, flags, gray);
    release(scan, flags, gray);
  }
  // Ctrl or Alt alone: its flag is down on the press, gone on the release.
  void tap_modifier(std::uint8_t scan, std::uint8_t bit, std::uint8_t locks = 0) {
    press(scan, locks | bit);
    release(scan, locks);
  }

  // Drains the queue, including events added while it runs, and reports a close after the keys
  // queued before it.
  void poll_events(KeySink& sink) override {
    ++polls;
    while (!events.empty() || close) {
      if (events.empty()) {
        // Cleared before the call so that the loop can end and one close is reported once.
        close = false;
        sink.on_close();
        continue;
      }
      // A copy, because pop_front destroys the element that front() refers to.
      const KeyEvent e = events.front();
      events.pop_front();
      sink.on_key(e);
    }
  }
  // The hook stands for what happens while the program waits: events it queues are found by the
  // poll that INKEY makes after idling.
  void idle(const DisplayMemory&) override {
    ++idles;
    if (on_idle) on_idle();
  }
  void wait_ticks(int, const DisplayMemory&) override {}
  void present(const DisplayMemory&) override {}

  std::deque<KeyEvent> events;
  bool close = false;
  int polls = 0, idles = 0;
  std::function<void()> on_idle;
};

class KeyboardTest : public ::testing::Test {
 protected:
  // The editor's definitions of traps 15..22.
  void define_editor_keys() {
    keys.define_key(15, 0, scan::kHome);
    keys.define_key(16, 0, scan::kEnd);
    keys.define_key(17, 0, scan::kPgUp);
    keys.define_key(18, 0, scan::kPgDn);
    keys.define_key(19, 0, scan::kKeypad5);
    // Here Ctrl belongs to the shift byte and Q is the key. In the next two definitions the
    // modifier is itself the key with shift byte 0, which makes them lone-modifier traps that fire
    // on release.
    keys.define_key(20, kCtrl, scan::kQ);
    keys.define_key(21, 0, scan::kCtrl);
    keys.define_key(22, 0, scan::kAlt);
  }
  // Binds a handler that logs its trap number.
  void log_traps(std::initializer_list<int> traps) {
    // t is captured by value because the loop variable is gone when the handler runs. Binding does
    // not switch a trap on; the test still has to call set_state.
    for (int t : traps) keys.bind(t, [this, t] { log.push_back("trap" + std::to_string(t)); });
  }
  // List order matters: switching a trap ON serves its pending press at once, before the next trap
  // in the list is touched, and the order of switching on is also the order of service.
  void set_all(std::initializer_list<int> traps, TrapState s) {
    for (int t : traps) keys.set_state(t, s);
  }

  FakeBackend backend;
  DisplayMemory screen{};
  // Must follow backend and screen, which have to exist when the keyboard is built from them.
  Keyboard keys{backend, screen};
  std::vector<std::string> log;
};

TEST_F(KeyboardTest, InkeyGivesNothingACharacterOrAnExtendedCode) {
  EXPECT_EQ(keys.INKEY(), "");
  backend.tap(0x1E);                   // a
  backend.tap(0x1E, kLeftShift);       // A
  backend.tap(0x40);                   // F6
  backend.tap(scan::kF1, kLeftShift);  // Shift+F1 has a code of its own
  backend.tap(scan::kUp);              // an untrapped arrow
  backend.tap(scan::kLeftShift);       // a modifier alone types nothing
  backend.tap(scan::kEnter);
  EXPECT_EQ(keys.INKEY(), "a");
  EXPECT_EQ(keys.INKEY(), "A");
  // Extended codes are a zero byte and a second byte. The explicit length 2 is needed because a
  // plain literal would end at the leading zero and compare as empty.
  EXPECT_EQ(keys.INKEY(), std::string("\0\x40", 2));
  EXPECT_EQ(keys.INKEY(), std::string("\0\x54", 2));
  EXPECT_EQ(keys.INKEY(), std::string("\0\x48", 2));
  EXPECT_EQ(keys.INKEY(), "\r");
  EXPECT_EQ(keys.INKEY(), "");
}

// A trap on STOP takes its key out of the typed input and remembers the press; the a pressed after
// it still comes through.
TEST_F(KeyboardTest, TrappedKeysNeverReachInkeyWhetherOnStopOrRunning) {
  log_traps({13});
  keys.set_state(13, TrapState::Stop);
  backend.tap(scan::kRight);
  backend.tap(0x1E);
  EXPECT_EQ(keys.INKEY(), "a");
  EXPECT_EQ(keys.INKEY(), "");

  // Running: the handler polls INKEY while its own key is pressed again.
  std::string seen_inside;
  keys.bind(13, [&] {
    log.push_back("trap13");
    backend.tap(scan::kRight);
    backend.tap(0x30);  // b
    // The first call swallows the new Right and returns b, the second finds nothing. Both polls
    // run inside the handler, which is not entered again.
    seen_inside += keys.INKEY();
    seen_inside += keys.INKEY();
    // Leaving the trap on STOP keeps the Right pressed inside from being served when the handler
    // returns, so the log holds one entry.
    keys.set_state(13, TrapState::Stop);
  });
  // The press remembered during STOP is still pending, so the handler runs inside this call.
  keys.set_state(13, TrapState::On);
  EXPECT_EQ(seen_inside, "b");
  EXPECT_EQ(log, (std::vector<std::string>{"trap13"}));

  // Off: the key is an ordinary key again and nothing was remembered for it.
  keys.set_state(13, TrapState::Off);
  backend.tap(scan::kRight);
  EXPECT_EQ(keys.INKEY(), std::string("\0\x4D", 2));
  keys.set_state(13, TrapState::On);
  EXPECT_EQ(log.size(), 1u);
}

// A trap remembers that it was pressed, not how often: three presses give one service. The second
// ON finds nothing left because serving cleared the memory.
TEST_F(KeyboardTest, PressesWhilePendingMergeIntoOneService) {
  log_traps({11});
  keys.set_state(11, TrapState::Stop);
  for (int i = 0; i < 3; ++i) backend.tap(scan::kUp);
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_TRUE(log.empty());
  keys.set_state(11, TrapState::On);
  keys.set_state(11, TrapState::Stop);
  keys.set_state(11, TrapState::On);
  EXPECT_EQ(log, (std::vector<std::string>{"trap11"}));
}

// Both traps hold a press. OFF drops the one for 12, while 14 keeps its own and serves it with the
// handler bound at that time, not the one bound when the key went down.
TEST_F(KeyboardTest, OffForgetsAPendingPressButBindingKeepsIt) {
  log_traps({12, 14});
  set_all({12, 14}, TrapState::Stop);
  backend.tap(scan::kLeft);
  backend.tap(scan::kDown);
  EXPECT_EQ(keys.INKEY(), "");
  keys.set_state(12, TrapState::Off);
  keys.bind(14, [this] { log.push_back("rebound14"); });
  keys.set_state(12, TrapState::On);
  keys.set_state(14, TrapState::On);
  EXPECT_EQ(log, (std::vector<std::string>{"rebound14"}));
}

// The order goes 14, 11, 13, stays so when 14 is switched ON again, and becomes 14, 13, 11 once 11
// has been OFF.
TEST_F(KeyboardTest, PendingTrapsAreServedInTheOrderTheyWereSwitchedOn) {
  log_traps({11, 13, 14});
  keys.set_state(14, TrapState::On);
  keys.set_state(11, TrapState::On);
  keys.set_state(13, TrapState::On);
  // Switching ON again while ON keeps the first place; OFF then ON takes a new one.
  keys.set_state(14, TrapState::On);
  keys.set_state(11, TrapState::Off);
  keys.set_state(11, TrapState::On);
  backend.tap(scan::kUp);
  backend.tap(scan::kRight);
  backend.tap(scan::kDown);
  // One poll takes in all three presses before any is served, so the order of pressing (Up, Right,
  // Down) does not show in the log.
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_EQ(log, (std::vector<std::string>{"trap14", "trap13", "trap11"}));
}

// The handler of 12 puts the whole window on STOP, but the loop goes on to switch 13 and 14 ON.
// The pending Down is therefore not lost: it is served right after on14, although it was pressed
// before Left.
TEST_F(KeyboardTest, AWindowServesEachPendingTrapRightAfterItsOwnOn) {
  const std::initializer_list<int> window = {11, 12, 13, 14};
  for (int t : window) {
    keys.bind(t, [this, window, t] {
      log.push_back("trap" + std::to_string(t));
      set_all(window, TrapState::Stop);  // as every move handler does
    });
  }
  set_all(window, TrapState::Stop);
  backend.tap(scan::kDown);
  backend.tap(scan::kLeft);
  EXPECT_EQ(keys.INKEY(), "");
  for (int t : window) {
    log.push_back("on" + std::to_string(t));
    keys.set_state(t, TrapState::On);
  }
  set_all(window, TrapState::Stop);
  EXPECT_EQ(log, (std::vector<std::string>{"on11", "on12", "trap12", "on13", "on14", "trap14"}));
  for (int t : window) EXPECT_EQ(keys.state(t), TrapState::Stop) << "trap " << t;
}

TEST_F(KeyboardTest, AReturningHandlerSwitchesItsKeyOnAgainUnlessItSetItStop) {
  int runs = 0;
  // The nested INKEY swallows the second Left and returns nothing. The press stays pending until
  // the handler returns and its key is switched on again, which gives the second run.
  keys.bind(12, [&] {
    ++runs;
    if (runs == 1) {
      backend.tap(scan::kLeft);  // pressed again while it runs
      EXPECT_EQ(keys.INKEY(), "");
    }
  });
  keys.set_state(12, TrapState::On);
  backend.tap(scan::kLeft);
  EXPECT_EQ(keys.INKEY(), "");
  // Not re-entered: the second press waits for the return, then runs once more.
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(keys.state(12), TrapState::On);

  // Whatever the handler left, only STOP survives its return.
  const std::vector<std::pair<std::vector<TrapState>, TrapState>> cases = {
      {{TrapState::Off}, TrapState::On},
      {{TrapState::Stop}, TrapState::Stop},
      {{TrapState::Off, TrapState::Stop}, TrapState::Stop},
      {{TrapState::Stop, TrapState::Off}, TrapState::On},
      {{TrapState::Stop, TrapState::On}, TrapState::On},
  };
  // The last switch made by the handler decides: STOP then OFF ends as ON, because the return
  // overrides OFF, while OFF then STOP stays STOP. Each round starts from ON so that the press is
  // served.
  for (const auto& [sets, after] : cases) {
    keys.set_state(12, TrapState::On);
    keys.bind(12, [&, sets] {
      for (TrapState s : sets) keys.set_state(12, s);
    });
    backend.tap(scan::kLeft);
    keys.INKEY();
    EXPECT_EQ(keys.state(12), after) << "after " << sets.size() << " switches";
  }
}

TEST_F(KeyboardTest, AKeySwitchedOnAgainAfterItsReturnKeepsItsPlaceInTheOrder) {
  // 12 switched itself OFF, so its return counts as a new ON, after 13's.
  log_traps({13});
  keys.bind(12, [&] {
    log.push_back("trap12");
    keys.set_state(12, TrapState::Off);
  });
  keys.set_state(12, TrapState::On);
  keys.set_state(13, TrapState::On);
  // This first service moves 12 behind 13. The next poll brings Left before Right, yet 13 is
  // served first, giving trap12, trap13, trap12.
  backend.tap(scan::kLeft);
  keys.INKEY();
  backend.tap(scan::kLeft);
  backend.tap(scan::kRight);
  keys.INKEY();
  EXPECT_EQ(log, (std::vector<std::string>{"trap12", "trap13", "trap12"}));
}

// The press made after OFF is dropped, not remembered. If it were kept, the return would switch
// the trap on and serve it again, and each run would press F3 once more.
TEST_F(KeyboardTest, ARunningKeyIsSwallowedEvenAfterItsHandlerSwitchedItOff) {
  std::string inside;
  keys.bind(3, [&] {
    keys.set_state(3, TrapState::Off);
    backend.tap(0x3D);  // F3 again
    inside = keys.INKEY();
  });
  keys.set_state(3, TrapState::On);
  backend.tap(0x3D);
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_EQ(inside, "");
  EXPECT_EQ(keys.state(3), TrapState::On) << "its return switched it on again";
  keys.set_state(3, TrapState::Off);
  backend.tap(0x3D);
  EXPECT_EQ(keys.INKEY(), std::string("\0\x3D", 2)) << "off and not running: an ordinary key";
}

// Models a handler that waits for a key of its own while every trap in the window is on STOP.
// Traps pressed meanwhile must be neither served during the wait nor lost.
TEST_F(KeyboardTest, ChooserHandlerHoldsEveryTrapAndPollsInkeyItself) {
  define_editor_keys();
  const std::initializer_list<int> window = {11, 12, 13, 14, 21, 22};
  std::vector<std::string> chooser_keys;
  int chooser_runs = 0;
  log_traps({11, 12, 13, 14});
  keys.bind(21, [&] {
    ++chooser_runs;
    set_all(window, TrapState::Stop);
    std::string k;
    // Swallowed keys also make INKEY return an empty string, so one call is not enough: Up and the
    // second Ctrl pass before the digit arrives.
    while ((k = keys.INKEY()).empty()) {
    }
    chooser_keys.push_back(k);
  });
  set_all(window, TrapState::Stop);
  // While the chooser waits: Up, Ctrl again, then the digit it waits for.
  std::deque<std::function<void()>> script = {
      [&] { backend.tap(scan::kUp); }, [&] { backend.tap_modifier(scan::kCtrl, kCtrl); },
      [&] { backend.tap(0x04); },  // 3
  };
  backend.on_idle = [&] {
    ASSERT_FALSE(script.empty()) << "the chooser kept waiting";
    script.front()();
    script.pop_front();
  };
  // This Ctrl is remembered by the following INKEY and served when the loop reaches 21. The
  // handler then sets STOP, which survives its return, so its second Ctrl does not start another
  // run in this window.
  backend.tap_modifier(scan::kCtrl, kCtrl);
  EXPECT_EQ(keys.INKEY(), "");
  for (int t : window) keys.set_state(t, TrapState::On);
  set_all(window, TrapState::Stop);
  EXPECT_EQ(chooser_keys, (std::vector<std::string>{"3"}));
  EXPECT_EQ(chooser_runs, 1);
  EXPECT_TRUE(log.empty());
  // The next window serves the Up and the second Ctrl, once each, in window order.
  keys.bind(21, [&] {
    log.push_back("trap21");
    set_all(window, TrapState::Stop);
  });
  for (int t : window) keys.set_state(t, TrapState::On);
  EXPECT_EQ(log, (std::vector<std::string>{"trap11", "trap21"}));
}

// The running handler overwrites its own slot three times and still uses its captures afterwards,
// so the keyboard must keep the executing function alive. The last binding wins and serves the
// second press.
TEST_F(KeyboardTest, AHandlerMayRebindItsOwnTrapWhileRunning) {
  int first = 0, second = 0;
  keys.bind(1, [&] {
    ++first;
    keys.bind(1, [&] { ++second; });
    keys.bind(1, nullptr);
    keys.bind(1, [&] { ++second; });
  });
  keys.set_state(1, TrapState::On);
  backend.tap(scan::kF1);
  keys.INKEY();
  backend.tap(scan::kF1);
  keys.INKEY();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

// The exception passes through INKEY to the caller. The trap must not stay marked as running, or
// the second Ctrl+Q would be swallowed without a service and not throw.
TEST_F(KeyboardTest, AThrowingHandlerLeavesTheTrapUsable) {
  define_editor_keys();
  int runs = 0;
  keys.bind(20, [&] {
    ++runs;
    throw ProgramEnd{0};
  });
  keys.set_state(20, TrapState::On);
  backend.tap(scan::kQ, kCtrl);
  EXPECT_THROW(keys.INKEY(), ProgramEnd);
  EXPECT_EQ(keys.state(20), TrapState::On);
  backend.tap(scan::kQ, kCtrl);
  EXPECT_THROW(keys.INKEY(), ProgramEnd);
  EXPECT_EQ(runs, 2);
}

struct ShiftCase {
  const char* what;
  std::uint8_t defined_shift;
  std::uint8_t scan;
  std::uint8_t flags;  // as the keyboard has them
  bool matches;
  bool gray = false;  // the separate cursor block rather than the keypad
};

// Joins the keyboard fixture with GoogleTest's parameter interface, so each row gets a fresh
// keyboard and its own test result.
class ShiftMatchTest : public KeyboardTest, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(ShiftMatchTest, DefinedKeysMatchTheExactShiftByte) {
  const ShiftCase& c = GetParam();
  keys.define_key(15, c.defined_shift, c.scan);
  log_traps({15});
  keys.set_state(15, TrapState::On);
  backend.tap(c.scan, c.flags, c.gray);
  const std::string got = keys.INKEY();
  EXPECT_EQ(!log.empty(), c.matches) << c.what;
  // A key that does not match is an ordinary key.
  EXPECT_EQ(got.empty(), c.matches) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShiftMatchTest,
    ::testing::Values(
        ShiftCase{"Home plain", 0, scan::kHome, 0, true},
        // A lock light counts only for a definition that holds it.
        ShiftCase{"grey Home, Num Lock on", 0, scan::kHome, kNumLock, true, true},
        ShiftCase{"Home, Caps Lock on", 0, scan::kHome, kCapsLock, true},
        ShiftCase{"grey Home, both lock lights on", 0, scan::kHome, kNumLock | kCapsLock, true,
                  true},
        ShiftCase{"grey Home with Shift, Num Lock on", 0, scan::kHome, kLeftShift | kNumLock, false,
                  true},
        // The keypad's 7 types a digit with Num Lock on, and the digit is what the user asked for.
        ShiftCase{"keypad 7, Num Lock on", 0, scan::kHome, kNumLock, false},
        ShiftCase{"keypad 7, both lock lights on", 0, scan::kHome, kNumLock | kCapsLock, false},
        ShiftCase{"keypad 5, Num Lock on", 0, scan::kKeypad5, kNumLock, false},
        ShiftCase{"keypad 7 with Shift, Num Lock on", 3, scan::kHome, kLeftShift | kNumLock, true},
        ShiftCase{"Home, Scroll Lock ignored", 0, scan::kHome, kScrollLock, true},
        ShiftCase{"Home, Insert ignored", 0, scan::kHome, kInsert, true},
        ShiftCase{"Home with Shift", 0, scan::kHome, kLeftShift, false},
        ShiftCase{"Shift+Home by left Shift", 3, scan::kHome, kLeftShift, true},
        ShiftCase{"Shift+Home by right Shift", 3, scan::kHome, kRightShift, true},
        ShiftCase{"Shift+Home by both", 3, scan::kHome, kLeftShift | kRightShift, true},
        ShiftCase{"one Shift bit defined never matches", 2, scan::kHome, kLeftShift, false},
        ShiftCase{"Ctrl+Q", kCtrl, scan::kQ, kCtrl, true},
        ShiftCase{"Ctrl+Q, Caps Lock on", kCtrl, scan::kQ, kCtrl | kCapsLock, true},
        ShiftCase{"Ctrl+Q, Num Lock on", kCtrl, scan::kQ, kCtrl | kNumLock, true},
        ShiftCase{"Ctrl+Q with Shift", kCtrl, scan::kQ, kCtrl | kLeftShift, false},
        ShiftCase{"Num Lock defined", kNumLock, scan::kHome, kNumLock, true},
        ShiftCase{"Num Lock defined, grey Home", kNumLock, scan::kHome, kNumLock, true, true},
        ShiftCase{"Num Lock defined, Caps Lock on too", kNumLock, scan::kHome, kNumLock | kCapsLock,
                  true},
        ShiftCase{"Num Lock defined, Num Lock off", kNumLock, scan::kHome, 0, false},
        ShiftCase{"Caps Lock defined, Caps Lock off", kCapsLock, scan::kHome, 0, false},
        ShiftCase{"Ctrl+Q, Insert and Scroll Lock", kCtrl, scan::kQ, kCtrl | kInsert | kScrollLock,
                  true}),
    [](const auto& info) { return std::to_string(info.index); });

// Five keys in each of five shift states give the 25 entries. Polling after each state matters,
// since repeated presses of one key within a single poll would merge.
TEST_F(KeyboardTest, FixedKeysMatchWhateverTheShiftState) {
  log_traps({2, 11, 12, 13, 14});
  set_all({2, 11, 12, 13, 14}, TrapState::On);
  const std::uint8_t states[] = {0, kNumLock, kCapsLock, kLeftShift, kCtrl | kInsert};
  for (std::uint8_t s : states) {
    // The braces give 0x3C the type of the scan constants, as the loop's list needs a single
    // element type. It is the scan code behind trap 2.
    for (std::uint8_t sc : {scan::kUp, scan::kLeft, scan::kRight, scan::kDown, std::uint8_t{0x3C}})
      backend.tap(sc, s);
    EXPECT_EQ(keys.INKEY(), "") << int(s);
  }
  EXPECT_EQ(log.size(), 25u);
}

// On the press it is not yet known whether a chord will follow, so Ctrl is held back: no service,
// no character, and no flag in the shift state. The release without another key between decides
// it.
TEST_F(KeyboardTest, LoneCtrlFiresOnReleaseOnly) {
  define_editor_keys();
  log_traps({21});
  keys.set_state(21, TrapState::On);
  backend.press(scan::kCtrl, kCtrl);
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(keys.shift_state(), 0) << "the held Ctrl is not in the shift state";
  backend.press(scan::kCtrl, kCtrl);  // the keyboard's repeat
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_TRUE(log.empty());
  backend.release(scan::kCtrl, 0);
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_EQ(log, (std::vector<std::string>{"trap21"}));
  EXPECT_EQ(keys.shift_state(), 0);
}

TEST_F(KeyboardTest, AltHeldWhenTheWindowLosesTheFocusIsNoLonePress) {
  define_editor_keys();
  log_traps({22});
  keys.set_state(22, TrapState::On);
  backend.press(scan::kAlt, kAlt);
  EXPECT_EQ(keys.INKEY(), "");
  // Drops the half-finished lone press, so the release that arrives later does not fire the trap.
  // The full tap afterwards shows that the trap itself still works.
  keys.on_focus_lost();
  backend.release(scan::kAlt, 0);
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(keys.shift_state(), 0);
  backend.tap_modifier(scan::kAlt, kAlt);
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_EQ(log, (std::vector<std::string>{"trap22"}));
}

// A lone press completes on its release even during STOP and is then remembered like any other, so
// two taps merge into one service.
TEST_F(KeyboardTest, LoneCtrlHeldWhileStopIsServedAtTheNextOn) {
  define_editor_keys();
  log_traps({21});
  keys.set_state(21, TrapState::Stop);
  backend.tap_modifier(scan::kCtrl, kCtrl);
  backend.tap_modifier(scan::kCtrl, kCtrl);
  EXPECT_EQ(keys.INKEY(), "");
  keys.set_state(21, TrapState::On);
  EXPECT_EQ(log, (std::vector<std::string>{"trap21"}));
}

// A second key turns the held-back Ctrl into an ordinary modifier, which cancels the lone press
// for trap 21 and lets the chord see the Ctrl flag.
TEST_F(KeyboardTest, CtrlChordWithLoneCtrlTrapInUse) {
  define_editor_keys();
  log_traps({20, 21});
  set_all({20, 21}, TrapState::Stop);
  // Ctrl+Q: the lone Ctrl trap stays quiet and Ctrl counts, so trap 20 matches.
  backend.press(scan::kCtrl, kCtrl);
  backend.tap(scan::kQ, kCtrl);
  backend.release(scan::kCtrl, 0);
  // Ctrl+P: no trap, typed with Ctrl, 0x10.
  backend.press(scan::kCtrl, kCtrl);
  backend.press(0x19, kCtrl);
  // This one call takes in the whole queue: Ctrl+Q is swallowed for trap 20, and Ctrl+P is the
  // first key left to return. P is the 16th letter, hence 0x10.
  EXPECT_EQ(keys.INKEY(), "\x10");
  EXPECT_EQ(keys.shift_state(), kCtrl);
  backend.release(0x19, kCtrl);
  backend.release(scan::kCtrl, 0);
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_EQ(keys.shift_state(), 0);
  set_all({20, 21}, TrapState::On);
  EXPECT_EQ(log, (std::vector<std::string>{"trap20"}));
}

// Once P has made Ctrl count as a modifier, its repeats must not begin a new lone press, or the
// release would fire trap 21 after a chord.
TEST_F(KeyboardTest, RepeatsOfACtrlThatCountsDoNotStartALonePress) {
  define_editor_keys();
  log_traps({21});
  keys.set_state(21, TrapState::On);
  backend.press(scan::kCtrl, kCtrl);
  backend.tap(0x19, kCtrl);  // Ctrl+P
  backend.press(scan::kCtrl, kCtrl);
  backend.press(scan::kCtrl, kCtrl);
  backend.release(scan::kCtrl, 0);
  EXPECT_EQ(keys.INKEY(), "\x10");
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_TRUE(log.empty());
}

TEST_F(KeyboardTest, AltChordTypesTheAltCode) {
  define_editor_keys();
  log_traps({22});
  keys.set_state(22, TrapState::Stop);
  backend.press(scan::kAlt, kAlt);
  backend.tap(0x2D, kAlt);  // x
  backend.release(scan::kAlt, 0);
  EXPECT_EQ(keys.INKEY(), std::string("\0\x2D", 2));
  // Shows that the chord cancelled the lone Alt: a remembered press would be served here.
  keys.set_state(22, TrapState::On);
  EXPECT_TRUE(log.empty());
}

TEST_F(KeyboardTest, ASwallowedCtrlNeverReachesTheShiftState) {
  // Ctrl with Num Lock on, defined so: not a lone-modifier trap, swallowed at once.
  keys.define_key(23, kNumLock, scan::kCtrl);
  log_traps({23});
  keys.set_state(23, TrapState::Stop);
  backend.press(scan::kCtrl, kNumLock | kCtrl);
  backend.press(0x19, kNumLock | kCtrl);  // P with the swallowed Ctrl held
  // The event still carries the Ctrl flag, but the keyboard removes it while the swallowed Ctrl is
  // held, so P types p and not 0x10. Num Lock is left in the shift state.
  EXPECT_EQ(keys.INKEY(), "p");
  EXPECT_EQ(keys.shift_state(), kNumLock);
  backend.release(0x19, kNumLock | kCtrl);
  backend.release(scan::kCtrl, kNumLock);
  backend.press(0x19, kNumLock | kCtrl);  // a new, unswallowed Ctrl (flag only) counts again
  EXPECT_EQ(keys.INKEY(), "\x10");
  keys.set_state(23, TrapState::On);
  EXPECT_EQ(log, (std::vector<std::string>{"trap23"}));
}

// With trap 21 off there is no lone press to wait for, so Ctrl enters the shift state on its
// press. Compare the lone Ctrl test, where the state stays 0 while the key is held.
TEST_F(KeyboardTest, CtrlWithoutItsTrapIsAnOrdinaryModifier) {
  define_editor_keys();
  log_traps({20});
  keys.set_state(20, TrapState::On);  // menu mode before drawing mode: trap 21 is off
  backend.press(scan::kCtrl, kCtrl);
  EXPECT_EQ(keys.INKEY(), "") << "Ctrl alone types nothing";
  EXPECT_EQ(keys.shift_state(), kCtrl);
  backend.tap(scan::kQ, kCtrl);
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_EQ(log, (std::vector<std::string>{"trap20"}));
}

TEST_F(KeyboardTest, LockLightsStopNeitherTheLoneCtrlTrapNorCtrlQ) {
  define_editor_keys();
  log_traps({20, 21});
  set_all({20, 21}, TrapState::On);
  backend.tap_modifier(scan::kCtrl, kCtrl, kNumLock);
  EXPECT_EQ(keys.INKEY(), "");
  // Ctrl is not released again in this test, and Q has made it part of a chord, so trap 21 logs
  // once, from the tap before.
  backend.press(scan::kCtrl, kCtrl | kNumLock | kCapsLock);
  backend.tap(scan::kQ, kCtrl | kNumLock | kCapsLock);
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_EQ(log, (std::vector<std::string>{"trap21", "trap20"}));
}

TEST_F(KeyboardTest, KeypadDigitsWithNumLockOnReachInkeyWhateverTheTraps) {
  define_editor_keys();
  log_traps({15, 16, 17, 18, 19});
  const std::uint8_t keypad[] = {scan::kHome, scan::kEnd,     scan::kPgUp,
                                 scan::kPgDn, scan::kKeypad5, scan::kIns};
  // Traps off (the menu before drawing mode was ever entered) and ON (drawing mode): digits.
  for (TrapState state : {TrapState::Off, TrapState::On}) {
    set_all({15, 16, 17, 18, 19}, state);
    for (std::uint8_t sc : keypad) backend.tap(sc, kNumLock);
    for (const char* digit : {"7", "1", "9", "3", "5", "0"}) EXPECT_EQ(keys.INKEY(), digit);
  }
  EXPECT_TRUE(log.empty());
  // The grey block moves whatever the light shows, and so does the keypad with Num Lock off.
  for (std::uint8_t sc : {scan::kHome, scan::kPgDn}) backend.tap(sc, kNumLock, true);
  backend.tap(scan::kKeypad5);
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_EQ(log, (std::vector<std::string>{"trap15", "trap18", "trap19"}));
}

TEST_F(KeyboardTest, IdlesOnlyWhenNothingHappenedSinceThePreviousEmptyPoll) {
  // The program's first poll comes before its first trap window: it never waits.
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_EQ(backend.idles, 0);
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_EQ(backend.idles, 1);
  // A key delivered: the next empty poll returns at once, the one after idles.
  backend.tap(0x1E);
  EXPECT_EQ(keys.INKEY(), "a");
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_EQ(backend.idles, 1);
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_EQ(backend.idles, 2);
  // A trap served in a window (its press was remembered at a poll, which is activity too).
  log_traps({11});
  keys.set_state(11, TrapState::Stop);
  backend.tap(scan::kUp);
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_EQ(backend.idles, 2);
  keys.set_state(11, TrapState::On);
  keys.set_state(11, TrapState::Stop);
  EXPECT_EQ(log, (std::vector<std::string>{"trap11"}));
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_EQ(backend.idles, 2);
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_EQ(backend.idles, 3);
  // An event that gives no key (a release, a swallowed press) is activity too.
  backend.release(0x1E);
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_EQ(backend.idles, 3);
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_EQ(backend.idles, 4);
  // Windows with nothing to do keep the program waiting.
  keys.set_state(11, TrapState::On);
  keys.set_state(11, TrapState::Stop);
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_EQ(backend.idles, 5);
}

TEST_F(KeyboardTest, EventsArePulledAtInkeyOnlyAndAgainAfterItIdled) {
  keys.INKEY();  // the first poll only looks
  EXPECT_EQ(backend.polls, 1);
  keys.INKEY();  // nothing there: it looks, idles, and looks again
  EXPECT_EQ(backend.polls, 3);
  for (int trap : {11, 12, 13, 14, 15}) keys.set_state(trap, TrapState::On);
  for (int trap : {11, 12, 13, 14, 15}) keys.set_state(trap, TrapState::Stop);
  keys.set_state(11, TrapState::Off);
  keys.state(11);
  keys.shift_state();
  EXPECT_EQ(backend.polls, 3) << "a trap window never asks the back end";
  // A key that came in while it idled is pulled by the same INKEY, before the next window.
  log_traps({13});
  backend.on_idle = [this] {
    backend.tap(scan::kRight);
    backend.on_idle = nullptr;
  };
  EXPECT_EQ(keys.INKEY(), "");
  EXPECT_EQ(backend.polls, 5);
  keys.set_state(13, TrapState::On);
  EXPECT_EQ(log, (std::vector<std::string>{"trap13"}));
  backend.tap(0x1E);
  EXPECT_EQ(keys.INKEY(), "a");
  EXPECT_EQ(backend.polls, 6) << "no idle, no second look";
}

// The a queued ahead of the close is delivered to the keyboard but not returned, as ending the
// program comes first.
TEST_F(KeyboardTest, ClosingTheWindowEndsTheProgramAtThePollThatSeesIt) {
  backend.tap(0x1E);
  backend.close = true;
  try {
    keys.INKEY();
    FAIL() << "no ProgramEnd";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 0);
  }
  // The fake has already cleared its flag, so this second throw shows that the keyboard itself
  // remembers the close.
  EXPECT_THROW(keys.INKEY(), ProgramEnd);
}

TEST_F(KeyboardTest, AWindowClosedWhileTheProgramWaitsEndsThatSameWait) {
  EXPECT_EQ(keys.INKEY(), "");  // the first poll does not wait
  backend.on_idle = [this] { backend.close = true; };
  EXPECT_THROW(keys.INKEY(), ProgramEnd);
  EXPECT_EQ(backend.idles, 1);
}

// The first INKEY pulls every press before it takes one out, so the buffer really fills. The
// oldest keys stay and the newest are dropped: ten a and the b.
TEST_F(KeyboardTest, TheBufferKeepsManyKeysAndDropsThePressesThatFindItFull) {
  for (std::size_t i = 0; i < Keyboard::kBufferKeys + 10; ++i) backend.tap(0x1E);
  backend.tap(0x30);  // b, lost
  std::size_t got = 0;
  for (std::string k; !(k = keys.INKEY()).empty(); ++got) ASSERT_EQ(k, "a");
  EXPECT_EQ(got, Keyboard::kBufferKeys);
}

// Valid numbers start at 1, and definitions start at 15 because the traps below it have fixed
// keys. Refusal is an exception, not a failure number raised to the program.
TEST_F(KeyboardTest, TrapNumbersOutsideTheTableAreRefused) {
  EXPECT_THROW(keys.set_state(0, TrapState::On), std::out_of_range);
  EXPECT_THROW(keys.set_state(26, TrapState::On), std::out_of_range);
  EXPECT_THROW(keys.define_key(14, 0, 1), std::out_of_range);
  EXPECT_THROW(keys.bind(-1, nullptr), std::out_of_range);
}

}  // namespace
}  // namespace zgr::rt
