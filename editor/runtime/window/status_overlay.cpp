#include "runtime/window/status_overlay.h"

#include <algorithm>

#include "runtime/frame.h"

namespace zgr::rt::window {

namespace {

// The outline: a yellow frame inside a black one, so that one of them stands out on any of the
// four colours; it runs round the cursor's point and its eight neighbours, leaving all nine seen.
constexpr SDL_Color kOutlineInner{0xFF, 0xFF, 0x55, 0xFF};
constexpr SDL_Color kOutlineOuter{0x00, 0x00, 0x00, 0xFF};

int colour_at(const StatusInfo& info, int x, int y) {
  return (info.pixels[y * (kScreenWidth / 4) + x / 4] >> (6 - 2 * (x % 4))) & 3;
}

}  // namespace

StatusOverlay::~StatusOverlay() {
  if (texture_) SDL_DestroyTexture(texture_);
}

bool StatusOverlay::set(const StatusInfo& info) {
  if (info == info_) return false;
  const bool line_changed = info.pixels != info_.pixels;
  const bool outline_changed = info.cursor_shown != info_.cursor_shown ||
                               info.cursor_x != info_.cursor_x || info.cursor_y != info_.cursor_y;
  info_ = info;
  texture_stale_ = texture_stale_ || line_changed;
  return shown() && (line_changed || outline_changed);
}

void StatusOverlay::forget_texture() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  texture_w_ = texture_h_ = 0;
}

void StatusOverlay::draw(SDL_Renderer* renderer, const ScreenLayout& layout) {
  if (!shown()) return;
  draw_line(renderer, layout);
  if (info_.cursor_shown) draw_outline(renderer, layout.dest);
}

// The same sharp enlargement as the picture's: whole multiples by nearest pixel, then smoothed.
void StatusOverlay::draw_line(SDL_Renderer* renderer, const ScreenLayout& layout) {
  if (layout.status.w <= 0 || layout.status.h <= 0) return;
  const int kx = std::max(1, layout.texture_w / kScreenWidth);
  const int ky = std::max(1, layout.texture_h / kScreenHeight);
  const int w = kScreenWidth * kx, h = StatusInfo::kRows * ky;
  if (!texture_ || texture_w_ != w || texture_h_ != h) {
    forget_texture();
    texture_ =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture_) return;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    texture_w_ = w;
    texture_h_ = h;
    texture_stale_ = true;
  }
  if (texture_stale_) {
    pixels_.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        pixels_[static_cast<std::size_t>(y) * w + x] =
            kDefaultPalette[colour_at(info_, x / kx, y / ky)];
    SDL_UpdateTexture(texture_, nullptr, pixels_.data(), w * 4);
    texture_stale_ = false;
  }
  const SDL_Rect dest{layout.status.x, layout.status.y, layout.status.w, layout.status.h};
  SDL_RenderCopy(renderer, texture_, nullptr, &dest);
}

void StatusOverlay::draw_outline(SDL_Renderer* renderer, const Rect& d) const {
  const auto column = [&](int x) { return d.x + x * d.w / kScreenWidth; };
  const auto row = [&](int y) { return d.y + y * d.h / kScreenHeight; };
  const int left = column(info_.cursor_x - 1), right = column(info_.cursor_x + 2);
  const int top = row(info_.cursor_y - 1), bottom = row(info_.cursor_y + 2);
  const int t = std::max(1, d.w / 640);  // each frame's width in window pixels
  const SDL_Rect clip{d.x, d.y, d.w, d.h};
  SDL_RenderSetClipRect(renderer, &clip);
  const auto frame = [&](int out, SDL_Color c) {
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    const SDL_Rect sides[] = {
        {left - out - t, top - out - t, right - left + 2 * (out + t), t},  // top
        {left - out - t, bottom + out, right - left + 2 * (out + t), t},   // bottom
        {left - out - t, top - out, t, bottom - top + 2 * out},            // left
        {right + out, top - out, t, bottom - top + 2 * out},               // right
    };
    SDL_RenderFillRects(renderer, sides, 4);
  };
  frame(0, kOutlineInner);
  frame(t, kOutlineOuter);
  SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace zgr::rt::window
