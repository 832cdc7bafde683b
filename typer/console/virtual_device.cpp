#include "virtual_device.h"

#include <algorithm>

#include "console.h"

namespace typer {

void VirtualDevice::at(std::int64_t ms, std::function<void()> action) {
  auto pos = std::upper_bound(schedule_.begin(), schedule_.end(), ms,
                              [](std::int64_t t, const Scheduled& s) { return t < s.ms; });
  schedule_.insert(pos, Scheduled{ms, std::move(action)});
}

void VirtualDevice::run_due(std::int64_t until) {
  while (!schedule_.empty() && schedule_.front().ms <= until) {
    Scheduled next = std::move(schedule_.front());
    schedule_.pop_front();
    now_ = std::max(now_, next.ms);
    next.action();
  }
}

// Scheduled actions run only while the clock moves (sleep_ms, wait_input), so the screen an
// action sees is one the program waits on, never one half drawn.
DeviceEvents VirtualDevice::poll(KeyQueue& keys) {
  while (!typed_.empty()) {
    keys.push(typed_.front());
    typed_.pop_front();
  }
  DeviceEvents events;
  events.break_key = break_pending_;
  break_pending_ = false;
  events.interrupted = interrupted_;
  interrupted_ = false;
  return events;
}

// Nothing to read: the clock jumps to the next scheduled action.
void VirtualDevice::wait_input() {
  if (!typed_.empty() || break_pending_) return;
  if (schedule_.empty()) throw InputExhausted{};
  run_due(std::max(now_, schedule_.front().ms));
}

void VirtualDevice::sleep_ms(int ms) {
  const std::int64_t until = now_ + std::max(ms, 0);
  run_due(until);
  now_ = until;
}

void VirtualDevice::tone(int hz) {
  const ToneEvent event{now_, hz};
  if (on_tone)
    on_tone(event);
  else
    tones_.push_back(event);
}

}  // namespace typer
