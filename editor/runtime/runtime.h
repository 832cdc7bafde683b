// runtime.h -- everything the editor reaches the machine through: the graphics services, the
// files, the keyboard and traps, the clock and the end-of-program service, on one back end.
#pragma once

#include "backend.h"
#include "clock.h"
#include "display_memory.h"
#include "failures.h"
#include "files.h"
#include "graphics.h"
#include "keyboard.h"

namespace zgr::rt {

class Runtime {
 public:
  explicit Runtime(Backend& backend)
      : backend(backend),
        gfx(screen, failures),
        files(screen, failures),
        keys(backend, screen),
        clock(backend, screen, failures) {}

  // End of program: closes the files and ends the run with exit code 0 (throws ProgramEnd,
  // which the program's top catches to give the display back).
  [[noreturn]] void END() {
    files.CLOSE();
    backend.present(screen);
    throw ProgramEnd{0};
  }

  Backend& backend;
  DisplayMemory screen{};
  Failures failures;
  Graphics gfx;
  FileServices files;
  Keyboard keys;
  Clock clock;
};

}  // namespace zgr::rt
