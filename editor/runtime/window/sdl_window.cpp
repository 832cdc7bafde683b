// sdl_window.cpp -- the editor's window on SDL2, which shows display memory at the 4:3 shape of
// a CGA monitor with sharp pixels (draw_frame.cpp, frame_pacing.cpp) and turns SDL's key events
// into KeyEvents (sdl_events.cpp). Here it opens: a real display or a clear refusal, SDL's GL
// renderer where a GPU runs it and the window's own pixels elsewhere, the textures, the icon and
// the refresh rate.
#include "runtime/window/sdl_window.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

#include "locale_text.h"
#include "runtime/window/close_question.h"
#include "runtime/window/gl_probe.h"
#include "runtime/window/renderer_choice.h"
#include "runtime/window/screen_layout.h"
#include "runtime/window/window_icon.h"
#include "runtime/window/x11_quirks.h"

namespace zgr::rt::window {
namespace {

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

}  // namespace

SdlWindow::~SdlWindow() {
  take_probe_answer();  // if it came in while the program was busy
  probe_.end();
  const QuietStderr quiet;
  if (canvas_) SDL_FreeSurface(canvas_);
  status_.forget_texture();
  if (enlarged_) SDL_DestroyTexture(enlarged_);
  if (picture_) SDL_DestroyTexture(picture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdl_started_) SDL_Quit();
}

namespace {

// Without a desktop SDL quietly picks an invisible driver: the program refuses it, with the
// reason in `error`.
bool refuse_invisible_driver(const WindowOptions& options, std::string& error) {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver ? driver : "";
  if ((name != "offscreen" && name != "dummy" && !name.empty()) || options.allow_invisible_display)
    return false;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  error = "не найден графический дисплей";
  if (!display && !wayland)
    error += " (не заданы ни DISPLAY, ни WAYLAND_DISPLAY)";
  else
    error += " (не удалось подключиться к дисплею «" + std::string(display ? display : wayland) +
             "»; SDL выбрал невидимый драйвер «" + std::string(name) + "»)";
  return true;
}

// This machine, SDL's video driver and the display it reached: what a verdict is kept for.
DisplayKey display_key() {
  char host[256] = "";
  if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver ? driver : "";
  const char* display = name == "x11"       ? std::getenv("DISPLAY")
                        : name == "wayland" ? std::getenv("WAYLAND_DISPLAY")
                                            : nullptr;
  return {host, std::string(name), display ? display : ""};
}

void keyboard_only() {
  SDL_EnableScreenSaver();  // SDL turns it off by default; an editor has no reason to
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);      // the editor is keyboard-only: a moving mouse
  SDL_EventState(SDL_MOUSEBUTTONDOWN, SDL_IGNORE);  // must not wake an idle program
  SDL_EventState(SDL_MOUSEBUTTONUP, SDL_IGNORE);
  SDL_EventState(SDL_MOUSEWHEEL, SDL_IGNORE);
}

}  // namespace

bool SdlWindow::open(const WindowOptions& options, std::string& error) {
  // With no display at all, say so without asking SDL's video drivers.
  if (!options.allow_invisible_display && !std::getenv("DISPLAY") &&
      !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
    error = "не найден графический дисплей (не заданы ни DISPLAY, ни WAYLAND_DISPLAY)";
    return false;
  }
  const QuietStderr quiet;
  SDL_LogSetOutputFunction(discard_log, nullptr);
  // A renderer the user asked for by SDL_RENDER_DRIVER needs no verdict; nor do the invisible
  // drivers of the tests, which have no GL. Elsewhere the probe's child is made now, before
  // SDL starts, in case the cache has no verdict for this display.
  const bool forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  const bool choose = !options.allow_invisible_display && !forced;
  if (choose) probe_.prepare();
  // A windowed editor should not bypass the desktop's compositor (it flickers on some desktops).
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  tolerate_late_wakeups();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("сбой SDL при запуске (") + SDL_GetError() + ")";
    return false;
  }
  sdl_started_ = true;
  if (refuse_invisible_driver(options, error)) return false;
  keyboard_only();
  status_.offer(options.status_line, options.status_line_shown);
  status_switched_ = options.status_line_switched;
  if (!create_window(options.title, error)) return false;
  Verdict verdict = Verdict::unknown;
  if (choose) {
    display_key_ = display_key();
    cache_path_ = renderer_cache_path();
    verdict = load_verdict(cache_path_, display_key_, std::time(nullptr));
    if (verdict != Verdict::unknown) probe_.end();
  }
  if (!create_output(verdict, forced)) {
    error = std::string("в окне не удаётся рисовать (") + SDL_GetError() + ")";
    return false;
  }
  read_refresh_rate();
  SDL_StartTextInput();
  render(shown_);  // the blank screen at once
  // That frame only fills the window: the program's own first one need not wait a refresh.
  next_frame_ = SteadyClock::time_point{};
  // No verdict yet: this run draws without GL and the probe finds one for the next, starting
  // only now so that it never delays the first frame.
  probe_.start();
  return true;
}

bool SdlWindow::create_window(const std::string& title, std::string& error) {
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
  int w = 0, h = 0;
  default_window_size_with_status(usable.w, usable.h, status_.rows(), w, h);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error = std::string("сбой SDL при создании окна (") + SDL_GetError() + ")";
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  set_icon();
  return true;
}

// Where a GPU runs SDL's GL renderer, it draws; GL on the processor (no GPU driver) costs many
// times the window's own pixels for the same picture, and loads threads that stay. Without a
// verdict (the first run on a display) the window's own pixels draw. A renderer named by
// SDL_RENDER_DRIVER is used as it is. False when nothing can draw in the window.
bool SdlWindow::create_output(Verdict verdict, bool forced) {
  if (forced || verdict == Verdict::gl) {
    // On the verdict's word only GL will do: SDL's own software renderer would draw the whole
    // window each frame.
    const Uint32 flags = forced ? 0 : SDL_RENDERER_ACCELERATED;
    renderer_ = SDL_CreateRenderer(window_, -1, flags | SDL_RENDERER_TARGETTEXTURE);
    if (verdict == Verdict::gl &&
        (!renderer_ || is_software_rasteriser(gl_renderer_of(renderer_)))) {
      if (renderer_) SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
      store_verdict(cache_path_, display_key_, Verdict::software, std::time(nullptr));
    }
  }
  if (!renderer_) {
    // Straight into the window's X image, not through a GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(window_)) {
      picture_pixels_.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
      return true;
    }
    // A driver with no window pixels of its own (Wayland): whatever renderer SDL can make.
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) return false;
  }
  SDL_RendererInfo info;
  has_targets_ =
      SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  return make_picture_texture();
}

// The probe's verdict, once it has one, for the next start on this display.
void SdlWindow::take_probe_answer() {
  if (!probe_.running()) return;
  const Verdict verdict = probe_.take_answer();
  if (verdict != Verdict::unknown)
    store_verdict(cache_path_, display_key_, verdict, std::time(nullptr));
}

// The task bar's picture of the window: the same "ZGR" as the desktop icon.
void SdlWindow::set_icon() {
  int size = 0;
  std::vector<std::uint32_t> pixels = icon_pixels(icon_picture(), size);
  if (pixels.empty()) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

// The rows the line and the outline took and take now are drawn again (a frame without one
// yet is drawn whole).
void SdlWindow::show_status(const StatusInfo& info) {
  const RowSpan line = status_.line_rows(layout_), outline = status_.outline_rows(layout_);
  if (!status_.set(info)) return;
  add_damage(line | status_.line_rows(layout_));
  add_damage(outline | status_.outline_rows(layout_));
  if (damage_.empty()) dirty_ = true;
}

void SdlWindow::switch_status_line() {
  if (!status_.offered()) return;
  status_.switch_shown();
  dirty_ = true;
  if (status_switched_) status_switched_(status_.shown());
}

bool SdlWindow::may_close() {
  const unsigned unsaved = status_.offered() ? status_.info().unsaved_banks : 0;
  if (unsaved == 0 || close_unasked_) return true;
  std::string error;
  switch (ask_to_close(window_, unsaved, error)) {
    case CloseAnswer::Quit:
      return true;
    case CloseAnswer::Stay:
      return false;
    case CloseAnswer::NotAsked:
      break;
  }
  // Without a message box the work is not thrown away at the first close: the second quits.
  cli::print_in_locale(stderr, "zgr: " + close_question_text(unsaved) + "; не удаётся спросить (" +
                                   error + "): окно закроется, если закрыть его ещё раз\n");
  close_unasked_ = true;
  return false;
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
  frame_interval_ =
      std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(1.0 / hz));
}

}  // namespace zgr::rt::window

namespace zgr::rt {

std::unique_ptr<Backend> open_window(std::string& error, const WindowOptions& options) {
  auto window = std::make_unique<window::SdlWindow>();
  if (!window->open(options, error)) return nullptr;
  return window;
}

}  // namespace zgr::rt
