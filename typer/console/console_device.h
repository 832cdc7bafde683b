// console_device.h -- the platform side of the text console: what a back end (real terminal,
// virtual console) supplies. Only the console calls these; the game never sees a device.
#pragma once

#include <cstdint>

#include "text_screen.h"

namespace typer {

class KeyQueue;

// What the outside world asked of the program since the last look.
struct DeviceEvents {
  bool break_key = false;  // Ctrl+Break (Ctrl+C in a terminal)
  int terminate = -1;      // exit code when the program must end now (a signal), else -1
  // The screen was away (the program was stopped, the window too small) and is back: the
  // game should wait for the player as after a pause.
  bool interrupted = false;
};

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  // Moves waiting key codes into keys without blocking.
  virtual DeviceEvents poll(KeyQueue& keys) = 0;
  // Blocks until a key code may be waiting or an event came; spurious returns are allowed.
  virtual void wait_input() = 0;
  // Makes the screen visible as it is now. May wait while the display cannot show it.
  virtual void present(const TextScreen& screen) = 0;
  // The last present of a run: shows the screen if it can, never waits.
  virtual void finish(const TextScreen& screen) { present(screen); }
  // Waits ms milliseconds (returns early only for an event).
  virtual void sleep_ms(int ms) = 0;
  // Sounds a square tone of hz hertz; 0 silences it.
  virtual void tone(int hz) = 0;
  virtual void bell() = 0;
};

}  // namespace typer
