// error_handler.h -- the one failure handler: a message box in the top right corner.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/editor.h"

namespace zgr {

// The message for a failure number (CP866), without the suffix.
std::string error_message(int number);
// Shows the message with its suffix, waits for Esc and puts back what the box covered.
void handle_failure(Editor& ed, int number);

}  // namespace zgr
