// headless_backend.h -- the back end without a window, for tests and harnesses: key events come
// from a queue the driver fills, the clock is virtual and never sleeps, and idle() hands control
// to the driver's hook so it can queue what comes next.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>

#include "backend.h"
#include "keymap.h"

namespace zgr::rt {

// The events of a press and a release of one key with the flags `shift` held (a modifier key's
// own flag is added to its press). `gray` is the separate cursor block.
std::array<KeyEvent, 2> tap_events(std::uint8_t scan, std::uint8_t shift = 0,
                                   Layout layout = Layout::Latin, bool gray = false);
// The events of a modifier (Ctrl, Alt or a Shift) going down, a tap of `scan` with it held and
// the modifier going up, as a hand types Ctrl+Q; `lock_flags` stay on throughout.
std::array<KeyEvent, 4> chord_events(std::uint8_t modifier_scan, std::uint8_t scan,
                                     std::uint8_t lock_flags = 0, Layout layout = Layout::Latin);

class HeadlessBackend : public Backend {
 public:
  // Queues one raw event for the next poll.
  void queue(const KeyEvent& event);
  // Queues a close of the window.
  void queue_close();
  // Queues tap_events.
  void tap(std::uint8_t scan, std::uint8_t shift = 0, Layout layout = Layout::Latin,
           bool gray = false);
  // Queues chord_events.
  void chord(std::uint8_t modifier_scan, std::uint8_t scan, std::uint8_t lock_flags = 0,
             Layout layout = Layout::Latin);
  // Queues taps that type UTF-8 text in a layout (Shift held for capitals, as with Caps Lock
  // off; control codes as Ctrl combinations). Returns false, queuing nothing, when a character
  // has no key in the layout.
  bool type(std::string_view utf8, Layout layout = Layout::Latin);

  bool queue_empty() const { return events_.empty(); }

  // Called from idle(): the driver runs its next step here.
  void set_idle_hook(std::function<void()> hook) { idle_hook_ = std::move(hook); }

  // Tests: take the editor's status as a window would (off by default, as in zgr-run).
  void keep_status(bool keep) { keep_status_ = keep; }
  const StatusInfo& status() const { return status_; }
  long long statuses() const { return statuses_; }

  // Virtual time in milliseconds; only wait_ticks moves it.
  double now_ms() const { return now_ms_; }
  long long ticks_waited() const { return ticks_; }
  long long waits() const { return waits_; }
  long long idles() const { return idles_; }
  long long presents() const { return presents_; }

  // Backend
  void poll_events(KeySink& sink) override;
  void idle(const DisplayMemory& screen) override;
  void wait_ticks(int ticks, const DisplayMemory& screen) override;
  void present(const DisplayMemory& screen) override;
  bool shows_status() const override { return keep_status_; }
  void show_status(const StatusInfo& status) override {
    status_ = status;
    ++statuses_;
  }

 private:
  struct Item {
    bool close = false;
    KeyEvent event;
  };
  std::deque<Item> events_;
  std::function<void()> idle_hook_;
  double now_ms_ = 0;
  long long ticks_ = 0, waits_ = 0, idles_ = 0, presents_ = 0;
  bool keep_status_ = false;
  StatusInfo status_;
  long long statuses_ = 0;
};

}  // namespace zgr::rt
