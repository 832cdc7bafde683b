// virtual_device.h -- the virtual console: keys and actions scheduled on a virtual millisecond
// clock that never sleeps, a log of tone events. Used by the tests and typer-run.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "console_device.h"

namespace typer {

// Thrown when the program waits for a key that can never come: nothing is pending and nothing
// is scheduled any more.
struct InputExhausted {};

struct ToneEvent {
  std::int64_t ms;
  int hz;  // 0 for silence
  bool operator==(const ToneEvent&) const = default;
};

class VirtualDevice : public ConsoleDevice {
 public:
  std::int64_t now() const { return now_; }

  // Runs action when the clock reaches ms; actions of one time run in the order given.
  void at(std::int64_t ms, std::function<void()> action);
  // Key codes typed now; they reach the console's queue at its next look.
  void type(std::uint8_t code) { typed_.push_back(code); }
  void type_extended(std::uint8_t scan_code) {
    type(0);
    type(scan_code);
  }
  void press_break() { break_pending_ = true; }
  // The screen goes away and comes back now (a suspend and resume, a window too small).
  void interrupt() { interrupted_ = true; }

  const std::vector<ToneEvent>& tones() const { return tones_; }
  int bells() const { return bells_; }
  int presents() const { return presents_; }
  // Told of each tone event as it happens; while it is set, tones() keeps no log (a long run
  // would otherwise grow by an event a step).
  std::function<void(const ToneEvent&)> on_tone;

  DeviceEvents poll(KeyQueue& keys) override;
  void wait_input() override;
  void present(const TextScreen&) override { ++presents_; }
  void sleep_ms(int ms) override;
  void tone(int hz) override;
  void bell() override { ++bells_; }

 private:
  struct Scheduled {
    std::int64_t ms;
    std::function<void()> action;
  };
  void run_due(std::int64_t until);

  std::int64_t now_ = 0;
  std::deque<Scheduled> schedule_;  // kept in time order
  std::deque<std::uint8_t> typed_;
  bool break_pending_ = false;
  bool interrupted_ = false;
  std::vector<ToneEvent> tones_;
  int bells_ = 0;
  int presents_ = 0;
};

}  // namespace typer
