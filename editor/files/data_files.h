// data_files.h -- where the editor finds its data files zgr.typ and zgr.scr.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/editor.h"

namespace zgr {

// The current directory's file if it exists, else the copy beside the executable, else the
// installed share directory; the plain name when none exists (so opening it fails as usual).
std::string data_file_path(std::string_view name);

}  // namespace zgr
