// sdl_window.h -- the editor's window on SDL2, as its files share it: sdl_window.cpp opens
// it (display check, renderer choice with its cached verdict and probe, textures, icon),
// sdl_events.cpp turns SDL's events into KeyEvents, frame_pacing.cpp paces frames and waits,
// draw_frame.cpp draws a frame (the changed rows only). Only open_window.h is for the rest of
// the program.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "runtime/backend.h"
#include "runtime/desktop_keys/key_translator.h"
#include "runtime/frame.h"
#include "runtime/window/gl_probe.h"
#include "runtime/window/open_window.h"
#include "runtime/window/renderer_cache.h"
#include "runtime/window/sharp_scale.h"
#include "runtime/window/status_overlay.h"

namespace zgr::rt::window {

using SteadyClock = std::chrono::steady_clock;

class SdlWindow final : public Backend {
 public:
  SdlWindow() = default;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;
  ~SdlWindow() override;

  bool open(const WindowOptions& options, std::string& error);

  void poll_events(KeySink& sink) override;
  void idle(const DisplayMemory& screen) override;
  void wait_ticks(int ticks, const DisplayMemory& screen) override;
  void present(const DisplayMemory& screen) override;
  bool shows_status() const override { return status_.offered(); }
  void show_status(const StatusInfo& info) override;

 private:
  bool needs_frame(const DisplayMemory& screen) const {
    return dirty_ || !damage_.empty() || screen != shown_;
  }
  // Window rows (0 = the window's top) that something drawn over or beside the picture
  // changed: the next frame draws them again, with the picture rows that changed.
  void add_damage(RowSpan window_rows) { damage_.add(window_rows); }
  void present_if_due(const DisplayMemory& screen);
  // Sleeps until `until`, showing frames as they fall due; input stays queued for poll_events.
  // With stop_on_input, returns as soon as an event has come in.
  void wait_until(SteadyClock::time_point until, const DisplayMemory& screen,
                  bool stop_on_input = false);
  // Moves SDL's queue into ours, noting what needs a redraw.
  void collect_events();
  // Hands one event to the key translator; true when it asks the program to end.
  bool handle(const SDL_Event& event);
  void render(const DisplayMemory& screen);
  void draw_on_surface(const DisplayMemory& screen, RowSpan changed);
  void draw_with_renderer(const DisplayMemory& screen, RowSpan changed);
  void toggle_fullscreen();
  bool create_window(const std::string& title, std::string& error);
  // F12: the status line and the outline shown or hidden.
  void switch_status_line();
  // The window was closed: false when the user chose to go back to unsaved pictures.
  bool may_close();
  bool create_output(Verdict verdict, bool forced);
  void take_probe_answer();
  void set_icon();
  bool make_picture_texture();
  void read_refresh_rate();

  bool sdl_started_ = false;
  SDL_Window* window_ = nullptr;
  // With a GPU, SDL's renderer draws; without, the window's own pixels (SDL's window surface)
  // are drawn here, a few rows at a time. renderer_ is null then.
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the surface last drawn on: a new one is drawn whole
  SharpScaler scaler_;
  std::vector<std::uint32_t> picture_pixels_;  // shown_ as 320x200 pixels, for scaler_
  // Drawn on in place of a window surface of another pixel format, and copied to it.
  SDL_Surface* canvas_ = nullptr;
  ScreenLayout layout_;  // of the last frame
  RowSpans damage_;
  SDL_Texture* picture_ = nullptr;   // 320x200, nearest-pixel
  SDL_Texture* enlarged_ = nullptr;  // whole multiples of it, smoothed into the 4:3 rectangle
  int enlarged_w_ = 0, enlarged_h_ = 0;
  bool has_targets_ = false;
  bool fullscreen_ = false;
  int windowed_w_ = 0, windowed_h_ = 0;  // the size to go back to from full screen
  bool dirty_ = true;                    // the window needs drawing whatever the screen holds
  DisplayMemory shown_{};
  FrameConverter converter_;
  desktop_keys::KeyTranslator keys_;
  std::deque<SDL_Event> queue_;
  bool focus_gained_ = false;
  Uint32 focus_gained_at_ = 0;
  SteadyClock::duration frame_interval_ = std::chrono::microseconds(16667);
  SteadyClock::time_point next_frame_{};
  SteadyClock::time_point next_step_{};
  StatusOverlay status_;
  std::function<void(bool)> status_switched_;
  bool close_unasked_ = false;  // a close came that no message box could ask about
  GlProbe probe_;
  DisplayKey display_key_;
  std::string cache_path_;
};

}  // namespace zgr::rt::window
