#include "runtime/window/screen_layout.h"

#include <algorithm>

namespace zgr::rt::window {

ScreenLayout screen_layout(int output_w, int output_h) {
  output_w = std::max(output_w, 1);
  output_h = std::max(output_h, 1);
  ScreenLayout layout;
  Rect& d = layout.dest;
  // Integer rounding of h*4/3 or w*3/4, so 1024x768 and 960x720 fill the output exactly.
  if (output_w * 3 >= output_h * 4) {
    d.h = output_h;
    // Adding half the divisor rounds to nearest: height 200 gives 1603 / 6 = 267, where plain
    // division gives 266.
    d.w = std::min(output_w, (output_h * 8 + 3) / 6);
  } else {
    d.w = output_w;
    d.h = std::min(output_h, (output_w * 6 + 4) / 8);
  }
  d.w = std::max(d.w, 1);
  d.h = std::max(d.h, 1);
  d.x = (output_w - d.w) / 2;
  d.y = (output_h - d.h) / 2;
  // Each axis takes its own multiple: a 1440x1080 rectangle gives 4 and 5, so 1280x1000.
  layout.texture_w = 320 * std::max(1, d.w / 320);
  layout.texture_h = 200 * std::max(1, d.h / 200);
  return layout;
}

ScreenLayout screen_layout_with_status(int output_w, int output_h, int rows) {
  if (rows <= 0) return screen_layout(output_w, output_h);
  output_w = std::max(output_w, 1);
  output_h = std::max(output_h, 1);
  // A status row is as tall as a picture row: the picture takes 200 of every 200 + rows.
  ScreenLayout layout = screen_layout(output_w, std::max(1, output_h * 200 / (200 + rows)));
  Rect& d = layout.dest;
  const int strip_h = std::max(1, (d.h * rows + 100) / 200);
  d.y = std::max(0, (output_h - d.h - strip_h) / 2);
  layout.status = {d.x, d.y + d.h, d.w, std::max(0, std::min(strip_h, output_h - d.y - d.h))};
  return layout;
}

void default_window_size_with_status(int usable_w, int usable_h, int rows, int& w, int& h) {
  // The picture's size without the line, as long as the taller window still fits.
  const int usable_for_picture = usable_h > 0 ? usable_h * 200 / (200 + rows) : usable_h;
  default_window_size(usable_w, usable_for_picture, w, h);
  h += (h * rows + 199) / 200;
}

void default_window_size(int usable_w, int usable_h, int& w, int& h) {
  if (usable_w <= 0 || usable_h <= 0) {
    w = 960;
    h = 720;
    return;
  }
  // For 1920x1080 the axes allow 5 and 4; the smaller wins, giving 1280x960.
  const int k = std::max(1, std::min(usable_w * 9 / 10 / 320, usable_h * 9 / 10 / 240));
  w = 320 * k;
  h = 240 * k;
}

}  // namespace zgr::rt::window
