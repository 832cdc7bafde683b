// screen_layout.h -- where the 320x200 picture goes in a window of any size: the 4:3 rectangle a
// CGA monitor gave it, and the whole-multiple enlargement that keeps its pixel edges sharp.
// Used by the SDL window; plain arithmetic so it is tested without a display.
#pragma once

namespace zgr::rt::window {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

struct ScreenLayout {
  // The picture is first enlarged by whole numbers (nearest pixel) to this size...
  int texture_w = 320, texture_h = 200;
  // ...then smoothed into this rectangle, the largest 4:3 one centred in the output.
  Rect dest;
  // The status line right under the picture, as wide, its rows as tall as the picture's (empty
  // without one).
  Rect status{};
  bool operator==(const ScreenLayout&) const = default;
};

ScreenLayout screen_layout(int output_w, int output_h);
// The picture with a status line of `rows` picture rows under it, the two as large as the
// output allows and centred together; with rows 0 the same as screen_layout.
ScreenLayout screen_layout_with_status(int output_w, int output_h, int rows);

// The default window: the largest whole multiple of 320x240 that leaves a tenth of the usable
// desktop free (at least 1x, 960x720 when nothing is known).
void default_window_size(int usable_w, int usable_h, int& w, int& h);
// The same with room for a status line of `rows` picture rows under the 4:3 picture, which
// keeps the size the picture has without one.
void default_window_size_with_status(int usable_w, int usable_h, int rows, int& w, int& h);

}  // namespace zgr::rt::window
