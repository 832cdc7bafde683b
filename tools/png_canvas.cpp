/*
 * Keeps one palette index per byte, row after row; set and blit clip at the edges, and only
 * write_png turns indices into RGB, computing each magnified row when the PNG writer asks for it.
 */
#include "png_canvas.h"

#include "rgb_png.h"

namespace zgr::tools {
namespace {

struct Rgb {
  std::uint8_t r, g, b;
};

constexpr Rgb kPalette[] = {
    {0x00, 0x00, 0x00}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF},
    {0x30, 0x30, 0x48}, {0xFF, 0xB0, 0x00}, {0x20, 0x50, 0x20},
};

// The added 0x10 lets the grid show on black too: 0 becomes 16, while 255 becomes 207, so no
// channel overflows.
Rgb darker(Rgb c) {
  return {static_cast<std::uint8_t>(c.r * 3 / 4 + 0x10),
          static_cast<std::uint8_t>(c.g * 3 / 4 + 0x10),
          static_cast<std::uint8_t>(c.b * 3 / 4 + 0x10)};
}

}  // namespace

Canvas::Canvas(int width, int height, std::uint8_t fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

void Canvas::set(int x, int y, std::uint8_t colour) {
  if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[y * width_ + x] = colour;
}

// Unlike set, this does no bounds check: x and y must lie on the canvas.
std::uint8_t Canvas::at(int x, int y) const {
  return pixels_[y * width_ + x];
}

void Canvas::blit(const rt::DisplayMemory& screen, int sx, int sy, int w, int h, int dx, int dy,
                  bool opaque) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!rt::on_screen(sx + x, sy + y)) continue;
      const int c = rt::read_pixel(screen, sx + x, sy + y);
      if (c != 0 || opaque) set(dx + x, dy + y, static_cast<std::uint8_t>(c));
    }
  }
}

bool Canvas::write_png(const std::string& path, int scale_x, int scale_y, bool grid) const {
  const int w = width_ * scale_x, h = height_ * scale_y;
  return write_rgb_png(path, w, h, [&](int y, std::uint8_t* row) {
    for (int x = 0; x < w; ++x) {
      // At scale 4, output columns 4 to 7 show canvas column 1, with the grid line on 7.
      Rgb c = kPalette[at(x / scale_x, y / scale_y)];
      if (grid && scale_x > 2 && scale_y > 2 &&
          (x % scale_x == scale_x - 1 || y % scale_y == scale_y - 1))
        c = darker(c);
      row[x * 3] = c.r;
      row[x * 3 + 1] = c.g;
      row[x * 3 + 2] = c.b;
    }
  });
}

}  // namespace zgr::tools
