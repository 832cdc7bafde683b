// startup.h -- the start-up sequence: screen, banks, error handler, font, panel, glide.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/editor.h"

namespace zgr {

// Runs once when the program starts; menu mode follows (Editor::run opens it).
void start_up(Editor& ed);

}  // namespace zgr
