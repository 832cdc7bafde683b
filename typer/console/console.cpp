#include "console.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace typer {

void KeyQueue::push(std::uint8_t code) {
  if (count_ == kCapacity) return;
  codes_[(head_ + count_) % kCapacity] = code;
  ++count_;
}

std::uint8_t KeyQueue::pop() {
  const std::uint8_t code = codes_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return code;
}

// Looks at the outside world: new keys join the queue; the break key empties it, leaves "^C"
// and a line end on the screen and ends the program with code 0, as a normal end does.
void Console::check_events() {
  const DeviceEvents events = device_.poll(keys_);
  if (events.terminate >= 0) throw ConsoleExit{events.terminate};
  if (events.interrupted) interrupted_ = true;
  if (events.break_key) {
    keys_.clear();
    put_text("^C\r\n");
    throw ConsoleExit{0};
  }
}

void Console::put_text(std::string_view cp866) {
  for (char c : cp866)
    if (screen_.put(static_cast<std::uint8_t>(c)) == TextScreen::Effect::Bell) device_.bell();
}

void Console::clear_screen() {
  check_events();
  screen_.clear();
}

void Console::go_to(int column, int row) {
  screen_.go_to(column, row);
}
void Console::set_text_colour(int c) {
  screen_.set_foreground(c);
}
void Console::set_background(int c) {
  screen_.set_background(c);
}

void Console::write_text(std::string_view cp866) {
  check_events();
  put_text(cp866);
}

void Console::write_number(double value, int width) {
  char digits[400];
  const int n = std::snprintf(digits, sizeof digits, "%.0f", std::nearbyint(value));
  std::string text;
  if (n < width) text.assign(width - n, ' ');
  text.append(digits, n > 0 ? static_cast<std::size_t>(n) : 0);
  write_text(text);
}

bool Console::key_pressed() {
  check_events();
  return !keys_.empty();
}

void Console::wait_key() {
  check_events();
  while (keys_.empty()) {
    device_.present(screen_);
    device_.wait_input();
    check_events();
  }
  interrupted_ = false;  // the player, who was waited for anyway, is back
}

void Console::drop_keys() {
  check_events();
  keys_.clear();
}

bool Console::take_interruption() {
  check_events();
  const bool was = interrupted_;
  interrupted_ = false;
  return was;
}

std::uint8_t Console::read_key() {
  wait_key();
  return keys_.pop();
}

void Console::start_tone(int hz) {
  device_.tone(hz);
}
void Console::stop_tone() {
  device_.tone(0);
}

void Console::delay_ms(int ms) {
  device_.present(screen_);
  device_.sleep_ms(ms);
  check_events();
}

void Console::end() {
  device_.finish(screen_);
}

}  // namespace typer
