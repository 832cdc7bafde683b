// screen_banks.h -- the five screen banks of keys F1..F5.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/editor.h"

namespace zgr {

void save_current_bank(Editor& ed);
// Handler of traps 1..5.
void switch_bank(Editor& ed, int bank);

}  // namespace zgr
