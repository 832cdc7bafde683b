/*
 * Replaces the keyboard, window and clock with a queue and counters. Key and close events share
 * one first-in, first-out queue, which every tap, chord and typed text feeds through queue(), so a
 * sink gets them in the order the driver made them. The screen passed in is never read.
 */
#include "headless_backend.h"

#include <optional>
#include <vector>

#include "clock.h"
#include "cp866.h"

namespace zgr::rt {

void HeadlessBackend::queue(const KeyEvent& event) {
  events_.push_back({false, event});
}

void HeadlessBackend::queue_close() {
  events_.push_back({true, {}});
}

std::array<KeyEvent, 2> tap_events(std::uint8_t scan, std::uint8_t shift, Layout layout,
                                   bool gray) {
  const std::uint8_t own = modifier_flag(scan);
  return {make_key_event(layout, scan, shift | own, true, gray),
          make_key_event(layout, scan, shift & ~own, false, gray)};
}

std::array<KeyEvent, 4> chord_events(std::uint8_t modifier_scan, std::uint8_t scan,
                                     std::uint8_t lock_flags, Layout layout) {
  // The modifier's release carries lock_flags alone: Keyboard copies each event's flags, so a
  // leftover bit would count as held. Ctrl+Q without locks gives flags 4, 4, 4, 0.
  const std::uint8_t held = lock_flags | modifier_flag(modifier_scan);
  const std::array<KeyEvent, 2> tap = tap_events(scan, held, layout);
  return {make_key_event(layout, modifier_scan, held, true), tap[0], tap[1],
          make_key_event(layout, modifier_scan, lock_flags, false)};
}

void HeadlessBackend::tap(std::uint8_t scan, std::uint8_t shift, Layout layout, bool gray) {
  for (const KeyEvent& event : tap_events(scan, shift, layout, gray)) queue(event);
}

void HeadlessBackend::chord(std::uint8_t modifier_scan, std::uint8_t scan, std::uint8_t lock_flags,
                            Layout layout) {
  for (const KeyEvent& event : chord_events(modifier_scan, scan, lock_flags, layout)) queue(event);
}

bool HeadlessBackend::type(std::string_view utf8, Layout layout) {
  // Every character is looked up before any is queued, so a failure halfway leaves the queue
  // untouched.
  std::vector<KeyStroke> strokes;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::optional<char32_t> ch = cp866::next_utf8(utf8, pos);
    const std::optional<KeyStroke> stroke = ch ? key_for_character(layout, *ch) : std::nullopt;
    if (!stroke) return false;
    strokes.push_back(*stroke);
  }
  for (const KeyStroke& s : strokes) {
    // Ctrl is tested first: a stroke with both flags is typed with Ctrl alone.
    if (s.shift & shift::kCtrl) {
      chord(scan::kCtrl, s.scan, 0, layout);
    } else if (s.shift & shift::kLeftShift) {
      chord(scan::kLeftShift, s.scan, 0, layout);
    } else {
      tap(s.scan, 0, layout);
    }
  }
  return true;
}

void HeadlessBackend::poll_events(KeySink& sink) {
  // Takes only what was queued before this call: a sink that queues more sees it next time.
  for (std::size_t n = events_.size(); n > 0 && !events_.empty(); --n) {
    // Copied and removed before the sink runs, so a nested poll cannot deliver it twice; such a
    // poll may also empty the queue before n runs out.
    const Item item = events_.front();
    events_.pop_front();
    if (item.close) {
      sink.on_close();
    } else {
      sink.on_key(item.event);
    }
  }
}

void HeadlessBackend::idle(const DisplayMemory&) {
  ++idles_;
  // Keyboard::INKEY polls again after idling, so keys queued by the hook reach the traps within
  // that same call.
  if (idle_hook_) idle_hook_();
}

void HeadlessBackend::wait_ticks(int ticks, const DisplayMemory&) {
  ++waits_;
  // A zero or negative wait is counted but moves no time.
  if (ticks <= 0) return;
  ticks_ += ticks;
  now_ms_ += ticks * 1000.0 / kTicksPerSecond;
}

void HeadlessBackend::present(const DisplayMemory&) {
  ++presents_;
}

}  // namespace zgr::rt
