// status_overlay.h -- what the window draws beside display memory: the editor's status line under
// the picture and a high-contrast outline around the cursor's point, at the window's scale. F12
// shows and hides both. Used by SdlWindow's frames; display memory is never touched.
#pragma once

#include <SDL.h>

#include <array>
#include <vector>

#include "runtime/frame.h"
#include "runtime/status_info.h"
#include "runtime/window/screen_layout.h"
#include "runtime/window/sharp_scale.h"

namespace zgr::rt::window {

class StatusOverlay {
 public:
  StatusOverlay() = default;
  StatusOverlay(const StatusOverlay&) = delete;
  StatusOverlay& operator=(const StatusOverlay&) = delete;
  ~StatusOverlay();

  // Whether the editor gives a status at all (zgr does, the demo does not), and whether it shows.
  void offer(bool offered, bool shown) {
    offered_ = offered;
    shown_ = shown;
  }
  bool offered() const { return offered_; }
  bool shown() const { return offered_ && shown_; }
  void switch_shown() { shown_ = !shown_; }
  // Picture rows the status line takes under the picture (0 when hidden).
  int rows() const { return shown() ? StatusInfo::kRows : 0; }

  // A new status; true when the window must draw again for it.
  bool set(const StatusInfo& info);
  const StatusInfo& info() const { return info_; }

  // Draws the line into layout.status and the outline on the picture at layout.dest.
  void draw(SDL_Renderer* renderer, const ScreenLayout& layout);
  // The same without a renderer, into a window's pixels (32 bits, 0xAARRGGBB) and only on the
  // window rows `rows`, over the picture already drawn there.
  void draw(SDL_Surface* canvas, const ScreenLayout& layout, RowSpan rows);
  // The window rows the line and the outline take now (empty when not shown): a window that
  // draws only the rows that changed draws these again, before and after a change.
  RowSpan line_rows(const ScreenLayout& layout) const;
  RowSpan outline_rows(const ScreenLayout& layout) const;
  // The renderer lost its textures.
  void forget_texture();

 private:
  // The outline's two frames round the cursor's point, in window pixels: four sides each.
  struct Outline {
    std::array<SDL_Rect, 4> inner, outer;
  };
  Outline outline(const Rect& picture) const;
  void draw_line(SDL_Renderer* renderer, const ScreenLayout& layout);
  void draw_outline(SDL_Renderer* renderer, const Rect& picture) const;

  bool offered_ = false;
  bool shown_ = true;
  StatusInfo info_;
  SDL_Texture* texture_ = nullptr;  // the line at whole multiples of its pixels, smoothed after
  int texture_w_ = 0, texture_h_ = 0;
  bool texture_stale_ = true;
  std::vector<std::uint32_t> pixels_;
  SharpScaler line_scaler_;                 // without a renderer: the line into layout.status
  std::vector<std::uint32_t> line_pixels_;  // ...from these, 320 x kRows
};

}  // namespace zgr::rt::window
