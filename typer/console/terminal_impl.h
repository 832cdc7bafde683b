// terminal_impl.h -- the insides of the terminal device, shared by its files:
// terminal_device.cpp (taking and giving back the terminal, waits, job control),
// terminal_keys.cpp (reading keys) and terminal_drawing.cpp (colours, cells, the too-small
// message).
#pragma once

#include "console.h"
#include "terminal_device.h"
#include "terminal_signals.h"
#include "text_screen.h"

// Curses comes after our own headers: its macros (clear, erase, ...) would rename our methods.
#include <curses.h>

#include <array>
#include <cstdint>

namespace typer {

struct TerminalDevice::Impl {
  SCREEN* screen = nullptr;
  int in_fd = -1;
  int out_fd = -1;
  bool own_process = false;
  int saved_stderr = -1;
  bool colours = false;
  bool sixteen_colours = false;
  int next_pair = 1;
  std::array<short, 256> pair_of_attr{};  // 0: not yet made
  bool too_small = false;
  int top = 0;  // the field's offset in a larger window, which it sits in the middle of
  int left = 0;
  std::uint8_t margin_attr = 0xFF;  // the colours the margins were last painted in
  bool break_pending = false;
  std::array<Cell, kColumns * kRows> wanted{};   // the console's cells at the last present
  std::array<Cell, kColumns * kRows> painted{};  // what curses holds
  bool painted_valid = false;
  bool message_shown = false;  // the too-small message is on the terminal
  int cursor_column = 1;
  int cursor_row = 1;
  std::uint64_t presented_version = ~0ull;
  ToneOutput* tone = nullptr;
  bool released = false;             // given back for a stop; taken again on the way on
  bool interrupted = false;          // the screen came back after a stop or a too-small window
  bool background = false;           // continued in the background: the terminal is not ours
  KeyQueue early;                    // keys read while resting, in the order they came
  std::array<wchar_t, 256> shown{};  // what each CP866 byte is written as

  void choose_glyphs();
  void make_reset_string();
  void give_back();
  void take_back();
  void suspend();
  void serve_job_control();
  bool in_foreground() const;
  void reapply_modes();
  void place_field();
  void paint_margins();
  void leave_alternate_screen();
  void define_keypad_keys();
  attr_t attrs_of(std::uint8_t attr, short& pair);
  void paint();
  void show_too_small();
  void handle_resize();
  void drain_wake_pipe();
  void read_keys(KeyQueue* keys);
  void push_char(wint_t c, KeyQueue* keys);
  void push_function_key(int key, KeyQueue* keys);
  void wait_until_shown();
  int terminate_code() const { return g_terminate_signal ? 128 + g_terminate_signal : -1; }
};

}  // namespace typer
