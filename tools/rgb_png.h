// rgb_png.h -- writes an 8-bit RGB PNG a row at a time through libpng. Used by the sheet
// canvas (png_canvas) and the icon maker (icons/make_icon.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zgr::tools {

// Writes a width x height picture whose rows fill_row(y, row) fills, three bytes (red, green,
// blue) a pixel. Returns false when the file cannot be written.
bool write_rgb_png(const std::string& path, int width, int height,
                   const std::function<void(int y, std::uint8_t* row)>& fill_row);

}  // namespace zgr::tools
