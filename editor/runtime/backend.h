// backend.h -- the platform layer under the runtime: shows display memory, supplies key events
// and time. Three back ends fill it in: the SDL window (editor/runtime/window), the browser
// canvas (web/editor) and the headless one (headless_backend.h) that tests and harnesses use.
#pragma once

#include <cstdint>

#include "display_memory.h"
#include "key_event.h"
#include "status_info.h"

namespace zgr::rt {

// Where a back end delivers what it collected.
class KeySink {
 public:
  virtual ~KeySink() = default;
  virtual void on_key(const KeyEvent& event) = 0;
  // The user closed the window: the program ends as with Ctrl+Q.
  virtual void on_close() = 0;
  // The window lost the keyboard; the releases of the keys still held follow. A modifier that
  // was held then (Alt of Alt+Tab) does not count as pressed alone.
  virtual void on_focus_lost() {}
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Delivers every event that arrived since the last call, in order. Never blocks.
  virtual void poll_events(KeySink& sink) = 0;
  // A key poll found nothing to do: show the screen if a frame is due, then sleep until an
  // event arrives (or, while a changed screen waits for its frame, until that frame). The
  // runtime polls again right after. The headless back end hands control to its script here.
  virtual void idle(const DisplayMemory& screen) = 0;
  // Waits whole clock ticks of 1/18.2 s (virtual time when headless). Zero ticks is one step of
  // an animation: the window shows it at a pace the eye can follow, without slowing real work.
  virtual void wait_ticks(int ticks, const DisplayMemory& screen) = 0;
  // Shows the screen now (end of a long operation, before the program ends).
  virtual void present(const DisplayMemory& screen) = 0;

  // Optional. A back end with a status line, a cursor outline or a close question says so; it
  // is then given the editor's status each time it changes (the headless one keeps none).
  virtual bool shows_status() const { return false; }
  virtual void show_status(const StatusInfo&) {}
};

}  // namespace zgr::rt
