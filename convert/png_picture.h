// png_picture.h -- PNG pictures of the editor's screen: writing display memory as an indexed PNG
// in the default palette, and reading any PNG as the nearest of the four colours. Used by
// zgr-convert.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/display_memory.h"

namespace zgr::convert {

// Index of the palette colour nearest to an RGB value (squared distance; ties go to the lower).
int nearest_colour(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// Encodes the screen as a 2-bit indexed PNG, each pixel scale_x wide and scale_y high.
// Returns false and sets error when libpng refuses.
bool encode_screen_png(const rt::DisplayMemory& screen, int scale_x, int scale_y,
                       std::vector<std::uint8_t>& png, std::string& error);

struct ColourImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> colours;  // width * height palette indices, row by row
};

// Decodes a PNG of at most max_width x max_height pixels and maps every pixel to the nearest
// palette colour (transparent parts count as black). A larger PNG, one cut short, one with a bad
// CRC or with far more image data than its size needs is refused, and error says why (Russian,
// UTF-8).
bool decode_png_colours(const std::vector<std::uint8_t>& file, int max_width, int max_height,
                        ColourImage& image, std::string& error);

// True when the bytes start with the PNG signature.
bool looks_like_png(const std::vector<std::uint8_t>& file);

}  // namespace zgr::convert
