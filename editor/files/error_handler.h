// error_handler.h -- the one failure handler: a message box in the top right corner.
// Installed by start-up; every failing runtime service reaches it through rt::Failures.
#pragma once

#include <string>

#include "core/editor.h"

namespace zgr {

// The message for a failure number (CP866), without the suffix.
std::string error_message(int number);
// The text the box shows: the message and ".Нажмите ESC" (CP866).
std::string error_text(int number);
// Shows the message with its suffix, waits for Esc and puts back what the box covered.
void handle_failure(Editor& ed, int number);

}  // namespace zgr
