// The falling tone through SDL2's audio subsystem alone (no window): a steady square wave,
// retuned or silenced at once. Without an audio device it stays silent. Used by typer.
#pragma once

#include <memory>

#include "terminal_device.h"

namespace typer {

class SdlTone : public ToneOutput {
 public:
  // Opens the audio device in the background, so start-up never waits for it.
  SdlTone();
  ~SdlTone() override;
  // Never blocks: the audio callback picks the new frequency up with its next buffer.
  void set_tone(int hz) override;
  // True once a device plays (false while opening or without a device).
  bool playing() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace typer
