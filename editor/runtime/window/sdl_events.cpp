// Events of the SDL window: SDL's key, text and window events handed to the key translator
// in an order the program can trust, and the window's own key F11.
#include <vector>

#include "runtime/window/sdl_window.h"

namespace zgr::rt::window {
namespace {

static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_INSERT == desktop_keys::kHidInsert &&
                  SDL_SCANCODE_KP_0 == desktop_keys::kHidKeypad0 &&
                  SDL_SCANCODE_F11 == desktop_keys::kHidF11,
              "SDL scancodes are USB HID usages");

desktop_keys::Modifiers modifiers_of(Uint16 mod) {
  return {.left_shift = (mod & KMOD_LSHIFT) != 0,
          .right_shift = (mod & KMOD_RSHIFT) != 0,
          .ctrl = (mod & KMOD_CTRL) != 0,
          .alt = (mod & KMOD_ALT) != 0,
          .num_lock = (mod & KMOD_NUM) != 0,
          .caps_lock = (mod & KMOD_CAPS) != 0,
          .scroll_lock = (mod & KMOD_SCROLL) != 0};
}

bool is_focus_loss(const SDL_Event& e) {
  return e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
}

}  // namespace

void SdlWindow::poll_events(KeySink& sink) {
  collect_events();
  std::vector<SDL_Event> events(queue_.begin(), queue_.end());
  queue_.clear();
  // SDL lets go of the held keys just before it reports the focus loss, but the program must
  // hear of the loss first (an Alt let go because of Alt+Tab is no lone Alt press).
  std::vector<bool> loss_starts(events.size(), false);
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (!is_focus_loss(events[i])) continue;
    std::size_t j = i;
    while (j > 0 && events[j - 1].type == SDL_KEYUP &&
           events[i].common.timestamp - events[j - 1].common.timestamp <= 2)
      --j;
    loss_starts[j] = true;
  }
  const auto deliver = [&] {
    for (const KeyEvent& key : keys_.take()) sink.on_key(key);
  };
  bool close = false;
  bool loss_told = false;
  // The user closed the window (the close button, Alt+F4); a quit alone is a stop signal, which
  // asks nothing.
  bool closed_by_user = false;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (loss_starts[i] && !loss_told) {
      keys_.flush();
      deliver();
      sink.on_focus_lost();
      loss_told = true;
    }
    if (is_focus_loss(events[i])) {
      keys_.focus_lost();  // whatever SDL did not let go of
      loss_told = false;
    } else {
      close = handle(events[i]) || close;
      closed_by_user = closed_by_user || (events[i].type == SDL_WINDOWEVENT &&
                                          events[i].window.event == SDL_WINDOWEVENT_CLOSE);
    }
    deliver();
  }
  keys_.flush();
  deliver();
  if (close && (!closed_by_user || may_close())) sink.on_close();
}

void SdlWindow::collect_events() {
  take_probe_answer();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_WINDOWEVENT) {
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          dirty_ = true;
          break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          read_refresh_rate();
          dirty_ = true;
          break;
        default:
          break;
      }
    } else if (event.type == SDL_RENDER_TARGETS_RESET) {
      enlarged_w_ = enlarged_h_ = 0;  // its contents are gone: make it again
      status_.forget_texture();
      dirty_ = true;
    } else if (event.type == SDL_RENDER_DEVICE_RESET) {
      enlarged_w_ = enlarged_h_ = 0;
      if (renderer_) make_picture_texture();
      status_.forget_texture();
      dirty_ = true;
    }
    queue_.push_back(event);
  }
}

bool SdlWindow::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keysym& k = event.key.keysym;
      if (k.scancode == SDL_SCANCODE_F11) {  // the window's own key: the program never sees it
        if (event.type == SDL_KEYDOWN && !event.key.repeat) toggle_fullscreen();
        return false;
      }
      if (k.scancode == SDL_SCANCODE_F12 && status_.offered()) {  // so is F12 with a status line
        if (event.type == SDL_KEYDOWN && !event.key.repeat) switch_status_line();
        return false;
      }
      // On getting the focus SDL reports the modifiers already held as fresh presses.
      if (event.type == SDL_KEYDOWN && !event.key.repeat && focus_gained_ &&
          event.key.timestamp - focus_gained_at_ <= 2)
        keys_.key_found_down(k.scancode, modifiers_of(k.mod));
      else if (event.type == SDL_KEYDOWN)
        keys_.key_down(k.scancode, modifiers_of(k.mod), event.key.repeat != 0);
      else
        keys_.key_up(k.scancode, modifiers_of(k.mod));
      return false;
    }
    case SDL_TEXTINPUT:
      keys_.text(event.text.text);
      return false;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        focus_gained_ = true;
        focus_gained_at_ = event.window.timestamp;
      }
      return event.window.event == SDL_WINDOWEVENT_CLOSE;
    case SDL_QUIT:
      return true;
    default:
      return false;
  }
}

void SdlWindow::toggle_fullscreen() {
  fullscreen_ = !fullscreen_;
  if (fullscreen_) SDL_GetWindowSize(window_, &windowed_w_, &windowed_h_);
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // SDL leaves the way back to the window manager; one without full-screen support would
  // leave SDL believing in a screen-sized window, so ask for the old size ourselves.
  if (!fullscreen_) SDL_SetWindowSize(window_, windowed_w_, windowed_h_);
  dirty_ = true;
}

}  // namespace zgr::rt::window
