// save_load.h -- the Save and Load commands of the menu.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/editor.h"

namespace zgr {

Next save_picture(Editor& ed);
Next load_picture(Editor& ed);

}  // namespace zgr
