// choosers.h -- the colour chooser (Ctrl) and the step chooser (Alt), run as trap handlers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/editor.h"

namespace zgr {

void colour_chooser(Editor& ed);
void step_chooser(Editor& ed);

}  // namespace zgr
