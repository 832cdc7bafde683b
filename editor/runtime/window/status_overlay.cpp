/*
 * Draws the status line and the cursor's outline by one of two paths: through an SDL renderer with
 * a cached texture, or straight into a surface where only the requested rows are touched. Both
 * paths read the status that set() stored, and set()'s result tells the caller whether a new frame
 * is due. The renderer path refills its texture only after the pixels or the scale changed; the
 * surface path unpacks the pixels whenever its rows meet the line. Painting and outline_rows()
 * share one geometry, outline(), so the reported rows cover what is painted.
 */
#include "runtime/window/status_overlay.h"

#include <algorithm>

#include "runtime/frame.h"

namespace zgr::rt::window {

namespace {

// The outline: a yellow frame inside a black one, so that one of them stands out on any of the
// four colours; it runs round the cursor's point and its eight neighbours, leaving all nine seen.
constexpr SDL_Color kOutlineInner{0xFF, 0xFF, 0x55, 0xFF};
constexpr SDL_Color kOutlineOuter{0x00, 0x00, 0x00, 0xFF};

// Four pixels share a byte, the leftmost in the top two bits, and a row takes 80 bytes: x = 5, y =
// 1 reads byte 81 and shifts it right by 4. The result, 0 to 3, indexes the palette.
int colour_at(const StatusInfo& info, int x, int y) {
  return (info.pixels[y * (kScreenWidth / 4) + x / 4] >> (6 - 2 * (x % 4))) & 3;
}

}  // namespace

// The renderer that made the texture must still exist here; destroying a renderer frees its
// textures, so forget_texture() has to come before that.
StatusOverlay::~StatusOverlay() {
  if (texture_) SDL_DestroyTexture(texture_);
}

bool StatusOverlay::set(const StatusInfo& info) {
  if (info == info_) return false;
  const bool line_changed = info.pixels != info_.pixels;
  const bool outline_changed = info.cursor_shown != info_.cursor_shown ||
                               info.cursor_x != info_.cursor_x || info.cursor_y != info_.cursor_y;
  info_ = info;
  // Accumulated, not assigned: a change that arrives while the line is hidden, or is followed by
  // one that only moves the cursor, must still reach the texture at the next draw_line().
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
    // The line is missing from this frame only: texture_ stays null, so the next draw tries again.
    if (!texture_) return;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    texture_w_ = w;
    texture_h_ = h;
    // A new texture has undefined contents, so it must be filled even if the status itself did not
    // change.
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

// Spans the 3x3 block of points around the cursor. With d.x = 0, d.w = 960 and cursor_x = 10, left
// is 27 and right 36, the window columns of points 9 to 11. At the picture's edge the block
// reaches outside, so both painters clip it.
StatusOverlay::Outline StatusOverlay::outline(const Rect& d) const {
  const auto column = [&](int x) { return d.x + x * d.w / kScreenWidth; };
  const auto row = [&](int y) { return d.y + y * d.h / kScreenHeight; };
  const int left = column(info_.cursor_x - 1), right = column(info_.cursor_x + 2);
  const int top = row(info_.cursor_y - 1), bottom = row(info_.cursor_y + 2);
  const int t = std::max(1, d.w / 640);  // each frame's width in window pixels
  // A ring t pixels thick, starting `out` pixels away from the block. Top and bottom include the
  // corners, and the sides fit between them. At d.w = 1280, t is 2: the inner ring takes the 2
  // pixels next to the block, the outer ring the 2 beyond.
  const auto frame = [&](int out) {
    return std::array<SDL_Rect, 4>{{
        {left - out - t, top - out - t, right - left + 2 * (out + t), t},  // top
        {left - out - t, bottom + out, right - left + 2 * (out + t), t},   // bottom
        {left - out - t, top - out, t, bottom - top + 2 * out},            // left
        {right + out, top - out, t, bottom - top + 2 * out},               // right
    }};
  };
  return {frame(0), frame(t)};
}

void StatusOverlay::draw_outline(SDL_Renderer* renderer, const Rect& d) const {
  // Keeps an outline at the picture's edge off the status line and the borders. The clip stays set
  // in the renderer, so it is lifted again at the end.
  const SDL_Rect clip{d.x, d.y, d.w, d.h};
  SDL_RenderSetClipRect(renderer, &clip);
  const Outline o = outline(d);
  SDL_SetRenderDrawColor(renderer, kOutlineInner.r, kOutlineInner.g, kOutlineInner.b, 0xFF);
  SDL_RenderFillRects(renderer, o.inner.data(), 4);
  SDL_SetRenderDrawColor(renderer, kOutlineOuter.r, kOutlineOuter.g, kOutlineOuter.b, 0xFF);
  SDL_RenderFillRects(renderer, o.outer.data(), 4);
  SDL_RenderSetClipRect(renderer, nullptr);
}

RowSpan StatusOverlay::line_rows(const ScreenLayout& layout) const {
  if (!shown() || layout.status.h <= 0) return {};
  return {layout.status.y, layout.status.y + layout.status.h};
}

RowSpan StatusOverlay::outline_rows(const ScreenLayout& layout) const {
  if (!shown() || !info_.cursor_shown) return {};
  const Outline o = outline(layout.dest);
  // Relies on outline()'s order: side 0 is the top, side 1 the bottom. The span is not clipped and
  // may run past the picture.
  return {o.outer[0].y, o.outer[1].y + o.outer[1].h};
}

void StatusOverlay::draw(SDL_Surface* canvas, const ScreenLayout& layout, RowSpan rows) {
  if (!shown()) return;
  const Rect& st = layout.status;
  const RowSpan line{std::max(rows.first, st.y), std::min(rows.end, st.y + st.h)};
  if (!line.empty() && st.w > 0) {
    // A layout for the line alone: its texture is the line at the picture's whole multiples, its
    // dest the status rectangle. Building a scaler computes its tables, so it is replaced only
    // when this layout changes.
    const ScreenLayout strip{kScreenWidth * std::max(1, layout.texture_w / kScreenWidth),
                             StatusInfo::kRows * std::max(1, layout.texture_h / kScreenHeight), st};
    if (!(line_scaler_.layout() == strip)) line_scaler_ = SharpScaler(strip, StatusInfo::kRows);
    line_pixels_.resize(static_cast<std::size_t>(kScreenWidth) * StatusInfo::kRows);
    for (int y = 0; y < StatusInfo::kRows; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        line_pixels_[static_cast<std::size_t>(y) * kScreenWidth + x] =
            kDefaultPalette[colour_at(info_, x, y)];
    // The scaler counts rows from the strip's top and takes its pitch in pixels, while SDL's is in
    // bytes. With st.y = 400, window rows 410 to 420 become strip rows 10 to 20.
    auto* top =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(canvas->pixels) +
                                         static_cast<std::ptrdiff_t>(st.y) * canvas->pitch) +
        st.x;
    line_scaler_.scale(line_pixels_.data(), {line.first - st.y, line.end - st.y}, top,
                       canvas->pitch / 4);
  }
  if (!info_.cursor_shown) return;
  const Rect& d = layout.dest;
  // Outside `rows` the picture was not redrawn, so the outline is clipped to the rows that lie
  // both there and in the picture.
  const int from = std::max(rows.first, d.y), to = std::min(rows.end, d.y + d.h);
  if (to <= from) return;
  const SDL_Rect clip{d.x, from, d.w, to - from};
  SDL_SetClipRect(canvas, &clip);
  const Outline o = outline(d);
  const Uint32 inner =
      SDL_MapRGB(canvas->format, kOutlineInner.r, kOutlineInner.g, kOutlineInner.b);
  const Uint32 outer =
      SDL_MapRGB(canvas->format, kOutlineOuter.r, kOutlineOuter.g, kOutlineOuter.b);
  SDL_FillRects(canvas, o.inner.data(), 4, inner);
  SDL_FillRects(canvas, o.outer.data(), 4, outer);
  SDL_SetClipRect(canvas, nullptr);
}

}  // namespace zgr::rt::window
