// zgr -- the picture editor in a desktop window. No arguments, no options: it reads its two data
// files and runs until Ctrl+Q, "Выход" or the window's close.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "core/editor.h"
#include "cp866.h"
#include "files/error_handler.h"
#include "runtime/runtime.h"
#include "runtime/window/open_window.h"

int main() {
  std::string error;
  std::unique_ptr<zgr::rt::Backend> window = zgr::rt::open_window(error);
  if (!window) {
    std::fprintf(stderr, "zgr: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  // The runtime and the editor are large (five screen banks and scratch images): keep them off
  // the stack.
  auto runtime = std::make_unique<zgr::rt::Runtime>(*window);
  auto editor = std::make_unique<zgr::Editor>(*runtime);
  try {
    editor->run();
  } catch (const zgr::rt::ProgramEnd& end) {
    return end.exit_code;
  } catch (const zgr::rt::FatalFailure& failure) {
    // A failure inside the error handler itself: the runtime's own final report.
    const std::string message = cp866::to_utf8(zgr::error_message(failure.number));
    std::fprintf(stderr, "zgr: failure %d (%s) while reporting a failure; the editor stops\n",
                 failure.number, message.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zgr: %s\n", e.what());
    return 1;
  }
  return 0;
}
