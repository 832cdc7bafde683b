// status_overlay.h -- what the window draws beside display memory: the editor's status line under
// the picture and a high-contrast outline around the cursor's point, at the window's scale. F12
// shows and hides both. Used by SdlWindow's frames; display memory is never touched.
#pragma once

#include <SDL.h>

#include <vector>

#include "runtime/status_info.h"
#include "runtime/window/screen_layout.h"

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
  // The renderer lost its textures.
  void forget_texture();

 private:
  void draw_line(SDL_Renderer* renderer, const ScreenLayout& layout);
  void draw_outline(SDL_Renderer* renderer, const Rect& picture) const;

  bool offered_ = false;
  bool shown_ = true;
  StatusInfo info_;
  SDL_Texture* texture_ = nullptr;  // the line at whole multiples of its pixels, smoothed after
  int texture_w_ = 0, texture_h_ = 0;
  bool texture_stale_ = true;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace zgr::rt::window
