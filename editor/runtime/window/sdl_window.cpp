// sdl_window.cpp -- the editor's window on SDL2: shows display memory at the 4:3 shape of a CGA
// monitor with sharp pixels, turns SDL's key events into KeyEvents, and paces frames and
// animation steps so that a polling program neither burns a core nor skips its animations.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string_view>
#include <vector>

#include "runtime/clock.h"
#include "runtime/desktop_keys/key_translator.h"
#include "runtime/frame.h"
#include "runtime/window/open_window.h"
#include "runtime/window/renderer_choice.h"
#include "runtime/window/screen_layout.h"
#include "runtime/window/window_icon.h"

namespace zgr::rt {

namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::duration_cast;
using std::chrono::microseconds;

// A zero-tick DELAY is one step of an animation. On the old machine each step cost the
// interpreter a few milliseconds; 3 ms a step shows a 48-step slide for 0.15 s, about nine
// frames, instead of jumping to its end, and costs real work between steps nothing.
constexpr microseconds kAnimationStep{3000};

const SteadyClock::duration kTick =
    duration_cast<SteadyClock::duration>(std::chrono::duration<double>(1.0 / kTicksPerSecond));

static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_INSERT == desktop_keys::kHidInsert &&
                  SDL_SCANCODE_KP_0 == desktop_keys::kHidKeypad0 &&
                  SDL_SCANCODE_F11 == desktop_keys::kHidF11,
              "SDL scancodes are USB HID usages");

// While it lives, what SDL and the libraries it loads (Wayland, Mesa, D-Bus) print on their own
// goes to /dev/null instead of the user's terminal; the program's own messages come after it.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

void discard_log(void*, int, SDL_LogPriority, const char*) {}

// The GL_RENDERER string of a renderer's GL context, or "" when it draws some other way.
std::string gl_renderer_of(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 ||
      std::string_view(info.name).rfind("opengl", 0) != 0)
    return "";
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get ? get(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

// Asks, in a child process, whether the GL renderer SDL would pick here runs on the processor.
// A GL library once loaded keeps its threads and memory for the life of the process, so only
// the child ever loads it when the answer is yes. The parent goes on opening its window
// meanwhile and reads the answer with says_software(); the child never outlives the probe.
class GlProbe {
 public:
  GlProbe() = default;
  GlProbe(const GlProbe&) = delete;
  GlProbe& operator=(const GlProbe&) = delete;
  ~GlProbe() { says_software(); }

  void start();
  // The answer, false when there is none within a few seconds; the child is gone after it.
  bool says_software();

 private:
  pid_t pid_ = -1;
  int answer_fd_ = -1;
};

void GlProbe::start() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return;
  }
  if (pid == 0) {
    close(fds[0]);
    char answer = '?';
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
      SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
      SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
      if (r) answer = window::is_software_rasteriser(gl_renderer_of(r)) ? 's' : 'h';
    }
    const ssize_t written = write(fds[1], &answer, 1);
    _exit(written == 1 ? 0 : 1);  // no clean-up: X and GL go with the process
  }
  close(fds[1]);
  pid_ = pid;
  answer_fd_ = fds[0];
}

bool GlProbe::says_software() {
  if (pid_ < 0) return false;
  char answer = '?';
  pollfd ready{answer_fd_, POLLIN, 0};
  if (poll(&ready, 1, 3000) != 1 || read(answer_fd_, &answer, 1) != 1) answer = '?';
  close(answer_fd_);
  kill(pid_, SIGKILL);  // it has answered or is stuck: either way it is done
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return answer == 's';
}

desktop_keys::Modifiers modifiers_of(Uint16 mod) {
  desktop_keys::Modifiers m;
  m.left_shift = mod & KMOD_LSHIFT;
  m.right_shift = mod & KMOD_RSHIFT;
  m.ctrl = mod & KMOD_CTRL;
  m.alt = mod & KMOD_ALT;
  m.num_lock = mod & KMOD_NUM;
  m.caps_lock = mod & KMOD_CAPS;
  m.scroll_lock = mod & KMOD_SCROLL;
  return m;
}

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

 private:
  bool needs_frame(const DisplayMemory& screen) const { return dirty_ || screen != shown_; }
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
  void toggle_fullscreen();
  void set_icon();
  bool make_picture_texture();
  void read_refresh_rate();

  bool sdl_started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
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
  SteadyClock::duration frame_interval_ = microseconds(16667);
  SteadyClock::time_point next_frame_{};
  SteadyClock::time_point next_step_{};
};

SdlWindow::~SdlWindow() {
  const QuietStderr quiet;
  if (enlarged_) SDL_DestroyTexture(enlarged_);
  if (picture_) SDL_DestroyTexture(picture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdl_started_) SDL_Quit();
}

bool SdlWindow::open(const WindowOptions& options, std::string& error) {
  // With no display at all, say so without asking SDL's video drivers.
  if (!options.allow_invisible_display && !std::getenv("DISPLAY") &&
      !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
    error = "не найден графический дисплей (не заданы ни DISPLAY, ни WAYLAND_DISPLAY)";
    return false;
  }
  const QuietStderr quiet;
  SDL_LogSetOutputFunction(discard_log, nullptr);
  // A renderer the user asked for by SDL_RENDER_DRIVER needs no probe; nor do the invisible
  // drivers of the tests, which have no GL.
  GlProbe probe;
  if (!options.allow_invisible_display && !SDL_GetHint(SDL_HINT_RENDER_DRIVER)) probe.start();
  // A windowed editor should not bypass the desktop's compositor (it flickers on some desktops).
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL не запустился: ") + SDL_GetError();
    return false;
  }
  sdl_started_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver ? driver : "";
  // Without a desktop SDL quietly picks an invisible driver: refuse it.
  if ((name == "offscreen" || name == "dummy" || name.empty()) &&
      !options.allow_invisible_display) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    error = "не найден графический дисплей";
    if (!display && !wayland)
      error += " (не заданы ни DISPLAY, ни WAYLAND_DISPLAY)";
    else
      error += " (SDL не достучался до «" + std::string(display ? display : wayland) +
               "» и выбрал свой невидимый драйвер «" + std::string(name) + "»)";
    return false;
  }
  SDL_EnableScreenSaver();  // SDL turns it off by default; an editor has no reason to
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);      // the editor is keyboard-only: a moving mouse
  SDL_EventState(SDL_MOUSEBUTTONDOWN, SDL_IGNORE);  // must not wake an idle program
  SDL_EventState(SDL_MOUSEBUTTONUP, SDL_IGNORE);
  SDL_EventState(SDL_MOUSEWHEEL, SDL_IGNORE);

  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
  int w = 0, h = 0;
  window::default_window_size(usable.w, usable.h, w, h);
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error = std::string("SDL не создал окно: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  set_icon();
  // GL on the processor (no GPU driver) costs many times SDL's own software renderer for the
  // same picture: then SDL's software renderer draws it.
  if (!probe.says_software())
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
  if (renderer_ && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) &&
      window::is_software_rasteriser(gl_renderer_of(renderer_))) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (!renderer_) {
    // Straight into the window's X image, not through a GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    error = std::string("в окне нельзя рисовать: ") + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info;
  has_targets_ =
      SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  if (!make_picture_texture()) {
    error = std::string("в окне нельзя рисовать: ") + SDL_GetError();
    return false;
  }
  read_refresh_rate();
  SDL_StartTextInput();
  render(shown_);  // the blank screen at once
  return true;
}

// The task bar's picture of the window: the same "ZGR" as the desktop icon.
void SdlWindow::set_icon() {
  int size = 0;
  std::vector<std::uint32_t> pixels = window::icon_pixels(window::icon_picture(), size);
  if (pixels.empty()) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

bool SdlWindow::make_picture_texture() {
  if (picture_) SDL_DestroyTexture(picture_);
  picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kScreenWidth, kScreenHeight);
  if (!picture_) return false;
  SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
  return true;
}

void SdlWindow::read_refresh_rate() {
  SDL_DisplayMode mode;
  int hz = 60;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    hz = std::clamp(mode.refresh_rate, 30, 240);
  frame_interval_ = duration_cast<SteadyClock::duration>(std::chrono::duration<double>(1.0 / hz));
}

bool is_focus_loss(const SDL_Event& e) {
  return e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
}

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
    }
    deliver();
  }
  keys_.flush();
  deliver();
  if (close) sink.on_close();
}

void SdlWindow::collect_events() {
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
      dirty_ = true;
    } else if (event.type == SDL_RENDER_DEVICE_RESET) {
      enlarged_w_ = enlarged_h_ = 0;
      make_picture_texture();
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

void SdlWindow::present_if_due(const DisplayMemory& screen) {
  if (SteadyClock::now() >= next_frame_ && needs_frame(screen)) render(screen);
}

void SdlWindow::idle(const DisplayMemory& screen) {
  present_if_due(screen);
  if (!queue_.empty()) return;  // input came in during a wait: let the program see it
  if (needs_frame(screen)) {
    // A frame waits for its turn: wake for input or then, whichever is first.
    wait_until(next_frame_, screen, true);
    return;
  }
  // Nothing is due: sleep in the X connection until the window has something to say.
  SDL_WaitEvent(nullptr);
  collect_events();
}

void SdlWindow::wait_ticks(int ticks, const DisplayMemory& screen) {
  const SteadyClock::time_point now = SteadyClock::now();
  if (ticks > 0) {
    wait_until(now + ticks * kTick, screen);
    return;
  }
  // Steps follow each other at least kAnimationStep apart; time spent working counts.
  const SteadyClock::time_point step = std::max(now, next_step_);
  wait_until(step, screen);
  next_step_ = step + kAnimationStep;
}

void SdlWindow::present(const DisplayMemory& screen) {
  if (!needs_frame(screen)) return;
  // At most one frame a refresh even here: wait out the rest of the current one.
  if (SteadyClock::now() < next_frame_) wait_until(next_frame_, screen);
  if (needs_frame(screen)) render(screen);
}

void SdlWindow::wait_until(SteadyClock::time_point until, const DisplayMemory& screen,
                           bool stop_on_input) {
  for (;;) {
    present_if_due(screen);
    const SteadyClock::time_point now = SteadyClock::now();
    if (now >= until || (stop_on_input && !queue_.empty())) return;
    const SteadyClock::time_point wake =
        needs_frame(screen) && next_frame_ > now ? std::min(until, next_frame_) : until;
    const auto us = duration_cast<microseconds>(wake - now).count();
    // Blocks in the X connection, so a waiting program costs no processor time.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max<long long>(1, (us + 999) / 1000)));
    collect_events();
  }
}

void SdlWindow::render(const DisplayMemory& screen) {
  next_frame_ = SteadyClock::now() + frame_interval_;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(picture_, nullptr, &pixels, &pitch) == 0) {
    converter_.convert(screen, static_cast<std::uint32_t*>(pixels), pitch / 4);
    SDL_UnlockTexture(picture_);
  }
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  const window::ScreenLayout layout = window::screen_layout(out_w, out_h);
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
  SDL_RenderPresent(renderer_);
  shown_ = screen;
  dirty_ = false;
}

}  // namespace

std::unique_ptr<Backend> open_window(std::string& error, const WindowOptions& options) {
  auto window = std::make_unique<SdlWindow>();
  if (!window->open(options, error)) return nullptr;
  return window;
}

}  // namespace zgr::rt
