// terminal_device.h -- the real terminal back end (ncursesw): shows the 80x25 screen at the
// terminal's top-left, reads keys as CP866 codes and PC scan codes, waits on a steady clock, and
// restores the terminal on every way out. Used by typer and its measurements.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "console_device.h"

namespace typer {

// Where the falling tone goes (the SDL tone in the program).
class ToneOutput {
 public:
  virtual ~ToneOutput() = default;
  virtual void set_tone(int hz) = 0;  // 0 silences
};

class TerminalDevice : public ConsoleDevice {
 public:
  struct Options {
    std::FILE* out = stdout;
    std::FILE* in = stdin;
    // The program's own run: signal and crash handlers, stderr kept off the screen.
    bool own_process = true;
  };

  // Takes over the terminal, or returns null and a message saying why it cannot.
  static std::unique_ptr<TerminalDevice> open(const Options& options, std::string& error);
  // Gives the terminal back with the last screen left visible and the cursor below it.
  ~TerminalDevice() override;

  void set_tone_output(ToneOutput* tone);

  DeviceEvents poll(KeyQueue& keys) override;
  void wait_input() override;
  void present(const TextScreen& screen) override;
  void finish(const TextScreen& screen) override;
  void sleep_ms(int ms) override;
  void tone(int hz) override;
  void bell() override;

  struct Impl;

 private:
  explicit TerminalDevice(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// After the terminal was given back: when a signal ended the run, the program dies of it with
// its default action, so a shell sees a signal death; otherwise it returns.
void die_of_terminating_signal();
// Whether a signal ended the run (so that it is to die of it).
bool ended_by_signal();

}  // namespace typer
