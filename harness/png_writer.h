// png_writer.h -- the screen as an indexed 2-bit PNG in the default palette (0 #000000,
// 1 #55FFFF, 2 #FF55FF, 3 #FFFFFF), one PNG pixel a screen pixel, by the converter's encoder.
// Used by zgr-run's png command and its tests; the editor itself writes no PNG.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/display_memory.h"

namespace zgr {

// Encodes the screen; returns an empty vector when libpng refuses.
std::vector<std::uint8_t> encode_screen_png(const rt::DisplayMemory& screen);

}  // namespace zgr
