// prompts.h -- the name box and the yes/no prompts of Clear and Exit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/editor.h"

namespace zgr {

void show_item_name(Editor& ed);
void shift_name_left(Editor& ed, int steps, int width);
Next confirm_clear(Editor& ed);
Next confirm_exit(Editor& ed);

}  // namespace zgr
