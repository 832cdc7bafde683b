// One frame of the SDL window: display memory at the 4:3 shape with sharp pixels, only the
// rows that changed since the last frame converted, scaled and sent. Where SDL's renderer draws
// (a GPU), the changed rows go to its texture and the GPU draws the rest; elsewhere the window's
// own pixels are computed here (sharp_scale.h) and only the rows they changed reach the display.
#include <algorithm>

#include "runtime/window/screen_layout.h"
#include "runtime/window/sdl_window.h"

namespace zgr::rt::window {

void SdlWindow::render(const DisplayMemory& screen) {
  next_frame_ = SteadyClock::now() + frame_interval_;
  const RowSpan changed = dirty_ ? kAllRows : changed_rows(shown_, screen);
  if (renderer_)
    draw_with_renderer(screen, changed);
  else
    draw_on_surface(screen, changed);
  shown_ = screen;
  dirty_ = false;
  damage_ = {};
}

void SdlWindow::draw_on_surface(const DisplayMemory& screen, RowSpan changed) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after a resize
  if (!surface) return;
  const ScreenLayout layout = screen_layout_with_status(surface->w, surface->h, status_.rows());
  if (!(layout == scaler_.layout()) || surface != surface_) {
    scaler_ = SharpScaler(layout);
    surface_ = surface;
    dirty_ = true;
  }
  converter_.convert(screen, picture_pixels_.data() + changed.first * kScreenWidth, kScreenWidth,
                     changed);
  const Rect& dest = layout.dest;
  RowSpan rows = dirty_ ? RowSpan{0, surface->h} : damage_;  // window rows
  RowSpan picture = scaler_.dest_rows(changed);
  if (!picture.empty()) rows = rows | RowSpan{dest.y + picture.first, dest.y + picture.end};
  picture = {std::max(rows.first - dest.y, 0), std::min(rows.end - dest.y, dest.h)};
  if (rows.empty()) return;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  if (dirty_) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  auto* top = static_cast<std::uint8_t*>(surface->pixels) +
              static_cast<std::ptrdiff_t>(dest.y) * surface->pitch +
              dest.x * surface->format->BytesPerPixel;
  const Uint32 format = surface->format->format;
  if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
    // The picture's own pixel layout (the X server ignores the top byte): straight in.
    scaler_.scale(picture_pixels_.data(), picture, reinterpret_cast<std::uint32_t*>(top),
                  surface->pitch / 4);
  } else if (!picture.empty()) {
    converted_.resize(static_cast<std::size_t>(dest.w) * dest.h);
    scaler_.scale(picture_pixels_.data(), picture, converted_.data(), dest.w);
    SDL_ConvertPixels(dest.w, picture.size(), SDL_PIXELFORMAT_ARGB8888,
                      converted_.data() + static_cast<std::ptrdiff_t>(picture.first) * dest.w,
                      dest.w * 4, format, top + picture.first * surface->pitch, surface->pitch);
  }
  // An overlay drawn by the back end over the picture or beside it goes here, on `rows`.
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  const SDL_Rect sent{0, rows.first, surface->w, rows.size()};
  SDL_UpdateWindowSurfaceRects(window_, &sent, 1);
}

void SdlWindow::draw_with_renderer(const DisplayMemory& screen, RowSpan changed) {
  void* pixels = nullptr;
  int pitch = 0;
  const SDL_Rect rows{0, changed.first, kScreenWidth, changed.size()};
  if (!changed.empty() && SDL_LockTexture(picture_, &rows, &pixels, &pitch) == 0) {
    converter_.convert(screen, static_cast<std::uint32_t*>(pixels), pitch / 4, changed);
    SDL_UnlockTexture(picture_);
  }
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  const ScreenLayout layout = screen_layout_with_status(out_w, out_h, status_.rows());
  const SDL_Rect dest{layout.dest.x, layout.dest.y, layout.dest.w, layout.dest.h};
  // Sharp pixels at any size: whole multiples by nearest pixel first, then only the last,
  // fractional step smoothed, so no column or row is drawn wider than its neighbours.
  const bool whole = layout.texture_w == dest.w && layout.texture_h == dest.h;
  if (has_targets_ && !whole &&
      (enlarged_w_ != layout.texture_w || enlarged_h_ != layout.texture_h)) {
    if (enlarged_) SDL_DestroyTexture(enlarged_);
    enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  layout.texture_w, layout.texture_h);
    if (enlarged_) {
      SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
      enlarged_w_ = layout.texture_w;
      enlarged_h_ = layout.texture_h;
    } else {
      enlarged_w_ = enlarged_h_ = 0;
    }
  }
  const bool two_steps = has_targets_ && !whole && enlarged_ && enlarged_w_ != 0;
  if (two_steps) {
    SDL_SetRenderTarget(renderer_, enlarged_);
    SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, two_steps ? enlarged_ : picture_, nullptr, &dest);
  status_.draw(renderer_, layout);
  SDL_RenderPresent(renderer_);
}

}  // namespace zgr::rt::window
