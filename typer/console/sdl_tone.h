// sdl_tone.h -- the falling tone through SDL2's audio subsystem alone (no window): a steady square
// wave, retuned or silenced at once. SDL is loaded and the device opened, in the background, the
// first time a tone is asked for; without either it stays silent. Only its own thread calls
// SDL, and nothing waits for that thread longer than about a second. Used by typer.
#pragma once

#include <memory>

#include "terminal_device.h"

namespace typer {

class SdlTone : public ToneOutput {
 public:
  // Loads and opens nothing yet.
  SdlTone();
  // Closes the device; gives the sound thread about a second and then leaves it behind.
  ~SdlTone() override;
  // Never blocks: the first tone starts opening the device in the background, and the audio
  // callback picks each new frequency up with its next buffer.
  void set_tone(int hz) override;
  // True once a device plays (false while opening or without a device).
  bool playing() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// True once a tone's sound thread was left behind, stuck in SDL (a sound server that never
// answers): the program must then end with _exit, as running the libraries' exit handlers
// beside that thread could hang again.
bool sound_thread_left_behind();

}  // namespace typer
