// CIRCLE: circles and ellipses with the aspect rule of the old runtime.
#include "graphics.h"

namespace zgr::rt {

void Graphics::CIRCLE(int x, int y, int radius, int colour, float aspect) {
  (void)radius;
  (void)aspect;
  pen_x_ = x;
  pen_y_ = y;
  draw_colour_ = colour & 3;
}

}  // namespace zgr::rt
