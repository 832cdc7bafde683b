// One frame of the SDL window: display memory at the 4:3 shape with sharp pixels, only the
// rows that changed since the last frame converted, scaled and sent. Where SDL's renderer draws
// (a GPU), the changed rows go to its texture and the GPU draws the rest; elsewhere the window's
// own pixels are computed here (sharp_scale.h) and only the rows they changed reach the display.
#include <algorithm>
#include <vector>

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

namespace {

// Whether a surface holds its pixels as 0xAARRGGBB words (the X server ignores the top byte).
bool is_argb(const SDL_Surface* s) {
  return s->format->format == SDL_PIXELFORMAT_ARGB8888 ||
         s->format->format == SDL_PIXELFORMAT_RGB888;
}

}  // namespace

void SdlWindow::draw_on_surface(const DisplayMemory& screen, RowSpan changed) {
  SDL_Surface* window = SDL_GetWindowSurface(window_);  // a new one after a resize
  if (!window) return;
  SDL_Surface* canvas = window;
  if (!is_argb(window)) {
    if (!canvas_ || canvas_->w != window->w || canvas_->h != window->h) {
      if (canvas_) SDL_FreeSurface(canvas_);
      canvas_ =
          SDL_CreateRGBSurfaceWithFormat(0, window->w, window->h, 32, SDL_PIXELFORMAT_ARGB8888);
      dirty_ = true;
    }
    if (!canvas_) return;
    canvas = canvas_;
  }
  const ScreenLayout layout = screen_layout_with_status(window->w, window->h, status_.rows());
  layout_ = layout;
  if (!(layout == scaler_.layout()) || window != surface_) {
    scaler_ = SharpScaler(layout);
    surface_ = window;
    dirty_ = true;
  }
  converter_.convert(screen, picture_pixels_.data() + changed.first * kScreenWidth, kScreenWidth,
                     changed);
  // The window rows to draw: those the changed picture rows reach, and the damage.
  const Rect& dest = layout.dest;
  RowSpans rows = damage_;
  if (dirty_) rows.add({0, window->h});
  const RowSpan reached = scaler_.dest_rows(changed);
  if (!reached.empty()) rows.add({dest.y + reached.first, dest.y + reached.end});
  if (rows.empty()) return;
  if (SDL_MUSTLOCK(canvas) && SDL_LockSurface(canvas) != 0) return;
  if (dirty_) SDL_FillRect(canvas, nullptr, SDL_MapRGB(canvas->format, 0, 0, 0));
  auto* top =
      reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(canvas->pixels) +
                                       static_cast<std::ptrdiff_t>(dest.y) * canvas->pitch) +
      dest.x;
  std::vector<SDL_Rect> sent;
  for (RowSpan span : rows.spans()) {
    span = {std::max(span.first, 0), std::min(span.end, window->h)};
    if (span.empty()) continue;
    scaler_.scale(picture_pixels_.data(),
                  {std::max(span.first - dest.y, 0), std::min(span.end - dest.y, dest.h)}, top,
                  canvas->pitch / 4);
    // What the window draws beside display memory goes over the picture, on the same rows.
    status_.draw(canvas, layout, span);
    sent.push_back({0, span.first, window->w, span.size()});
  }
  if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
  if (canvas != window)
    for (SDL_Rect& r : sent) SDL_BlitSurface(canvas, &r, window, &r);
  SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));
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
  layout_ = layout;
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
