// sharp_scale.h -- the 320x200 picture enlarged into the window's 4:3 rectangle with sharp
// pixels, computed on the processor a few rows at a time: what the window draws when it has no
// GPU, so that a one-pixel change costs a few window rows instead of the whole window. Plain
// arithmetic on 32-bit pixels, so it is tested without a display.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/frame.h"
#include "runtime/window/screen_layout.h"

namespace zgr::rt::window {

// The layout's two steps in one: whole multiples by nearest pixel (texture_w x texture_h), then
// that smoothed linearly into dest. Only the window pixels where two picture pixels meet come
// out blended; every other one is a picture pixel's own colour. A picture is 320 pixels wide and
// `picture_rows` high (the screen, or the status line under it).
class SharpScaler {
 public:
  explicit SharpScaler(const ScreenLayout& layout = {}, int picture_rows = kScreenHeight);

  const ScreenLayout& layout() const { return layout_; }

  // The rows of dest (0 = its top row) whose pixels depend on the picture's rows `rows`.
  RowSpan dest_rows(RowSpan picture_rows) const;

  // Writes the rows `rows` of dest from the picture (row y at picture + y * 320); row r of dest
  // goes to out + r * out_pitch (in pixels), dest.w pixels of it.
  void scale(const std::uint32_t* picture, RowSpan rows, std::uint32_t* out, int out_pitch);

 private:
  // Where one window column (or row) takes its colour: picture pixel a, blended with b by
  // weight/256 (weight 0: a alone).
  struct Tap {
    std::uint16_t a = 0, b = 0, weight = 0;
  };
  static std::vector<Tap> taps(int picture, int enlarged, int dest);

  ScreenLayout layout_;
  std::vector<Tap> columns_, rows_;
  std::vector<std::uint32_t> blended_row_;  // two picture rows mixed, for a row between them
};

}  // namespace zgr::rt::window
