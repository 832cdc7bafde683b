// mirroring.h -- mirroring the taken block vertically and horizontally.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/editor.h"

namespace zgr {

void mirror_vertical(Editor& ed);
void mirror_horizontal(Editor& ed);

}  // namespace zgr
