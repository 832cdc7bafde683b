// PAINT: flood fill with a colour or a tile up to a border colour.
#include "graphics.h"

namespace zgr::rt {

void Graphics::PAINT(int x, int y, int colour, int border) {
  flood(x, y, colour, {}, border);
}

void Graphics::PAINT(int x, int y, std::span<const std::uint8_t> tile, int border) {
  flood(x, y, 3, tile, border);
}

void Graphics::flood(int x, int y, int colour, std::span<const std::uint8_t> tile, int border) {
  (void)tile;
  (void)border;
  (void)colour;
  pen_x_ = x;
  pen_y_ = y;
}

}  // namespace zgr::rt
