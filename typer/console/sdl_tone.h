// sdl_tone.h -- the falling tone through SDL2's audio subsystem alone (no window): a steady square
// wave, retuned or silenced at once. SDL is loaded and the device opened, in the background, the
// first time a tone is asked for; without either it stays silent. Used by typer.
#pragma once

#include <memory>

#include "terminal_device.h"

namespace typer {

class SdlTone : public ToneOutput {
 public:
  // Loads and opens nothing yet.
  SdlTone();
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

}  // namespace typer
