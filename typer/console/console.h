// console.h -- the text console the typing game draws, reads keys, sounds and waits through.
// The game uses only these operations; a ConsoleDevice does the platform work.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console_device.h"
#include "text_screen.h"

namespace typer {

// Key codes waiting to be read, as the old keyboard buffer held them (a fixed ring; keys
// beyond its size are dropped).
class KeyQueue {
 public:
  static constexpr int kCapacity = 256;
  bool empty() const { return count_ == 0; }
  int size() const { return count_; }
  void push(std::uint8_t code);
  std::uint8_t front() const { return codes_[head_]; }
  std::uint8_t pop();
  void clear() { head_ = count_ = 0; }

 private:
  std::array<std::uint8_t, kCapacity> codes_{};
  int head_ = 0;
  int count_ = 0;
};

// Thrown by a console operation when the program has to end (break key, signal); caught at the
// top of the program, which then ends the console with this code.
struct ConsoleExit {
  int code;
};

class Console {
 public:
  explicit Console(ConsoleDevice& device) : device_(device) {}

  void clear_screen();
  void go_to(int column, int row);
  void set_text_colour(int c);
  void set_background(int c);
  void write_text(std::string_view cp866);
  void write_number(double value, int width);
  bool key_pressed();
  std::uint8_t read_key();
  // Blocks until a key code waits, consuming nothing. A wait also answers an interruption.
  void wait_key();
  // Forgets every key code typed so far (for a message that keys typed before it must not
  // answer). A break key or signal among them still acts.
  void drop_keys();
  // True once after the screen came back from an interruption that no key wait has answered.
  bool take_interruption();
  void start_tone(int hz);
  void stop_tone();
  void delay_ms(int ms);
  // The last step of a run: the screen is shown as it is and stays so.
  void end();

  const TextScreen& screen() const { return screen_; }
  KeyQueue& keys() { return keys_; }

 private:
  void check_events();
  void put_text(std::string_view cp866);

  ConsoleDevice& device_;
  TextScreen screen_;
  KeyQueue keys_;
  bool interrupted_ = false;
};

}  // namespace typer
