// open_window.h -- opens the editor's desktop window, the real back end. Used by the program's
// main and by the window's own tests; no SDL type is visible here.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/backend.h"

namespace zgr::rt {

struct WindowOptions {
  std::string title = "zgr";
  // Tests only: accept SDL's invisible "dummy" and "offscreen" drivers, which the program
  // refuses because nobody would see the window.
  bool allow_invisible_display = false;
  // zgr's status line under the picture and outline around the cursor, with F12 the window's own
  // key that shows and hides them, and the close question for pictures not saved. The demo and
  // the window's tests have none of them.
  bool status_line = false;
  bool status_line_shown = true;
  std::function<void(bool shown)> status_line_switched{};  // after F12, to keep the choice
};

// The window, shown with a blank screen; nullptr when none can be opened, with the reason in
// `error`, in Russian, as one line to follow "не удаётся открыть окно: " (e.g. "не найден
// графический дисплей"). What SDL and its libraries print themselves is kept off stderr.
std::unique_ptr<Backend> open_window(std::string& error, const WindowOptions& options = {});

}  // namespace zgr::rt
