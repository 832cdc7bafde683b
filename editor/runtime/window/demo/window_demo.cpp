// window-demo -- opens the editor's window on a blank screen and reports every key event on
// standard output, to try the window back end by hand or from a test. Ctrl+Q or closing the
// window ends it with exit code 0; without a display it says why and exits with 1.
//
// Keys in the demo: F2 fills the screen with a test pattern, F3 slides a bar across it in 48
// zero-tick steps (an animation), F4 clears it.
#include <chrono>
#include <cstdio>
#include <string>

#include "runtime/display_memory.h"
#include "runtime/key_event.h"
#include "runtime/window/open_window.h"

namespace {

using namespace zgr::rt;

struct Sink : KeySink {
  bool quit = false;
  int last_scan = 0;
  void on_key(const KeyEvent& e) override {
    std::printf("%s scan=%02X shift=%02X char=%02X plain=%02X\n", e.pressed ? "press  " : "release",
                e.scan, e.shift, e.character, e.plain_character);
    std::fflush(stdout);
    if (e.pressed && e.scan == scan::kQ && (e.shift & shift::kCtrl)) quit = true;
    if (e.pressed) last_scan = e.scan;
  }
  void on_focus_lost() override {
    std::printf("focus lost\n");
    std::fflush(stdout);
  }
  void on_close() override {
    std::printf("close\n");
    std::fflush(stdout);
    quit = true;
  }
};

void fill_pattern(DisplayMemory& screen) {
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      int c = ((x / 40) + (y / 25)) & 3;
      if (x == 0 || y == 0 || x == kScreenWidth - 1 || y == kScreenHeight - 1) c = 3;
      if (y >= 90 && y < 110) c = x & 1 ? 3 : 0;     // one-pixel columns
      if (x >= 150 && x < 170) c = (y & 1) ? 2 : 1;  // one-pixel rows
      write_pixel(screen, x, y, c);
    }
}

void box(DisplayMemory& screen, int x0, int y0, int w, int h, int colour) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      if (on_screen(x, y)) write_pixel(screen, x, y, colour);
}

double ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

int main() {
  const auto start = std::chrono::steady_clock::now();
  std::string error;
  auto window = open_window(error, WindowOptions{"zgr window demo"});
  if (!window) {
    std::fprintf(stderr, "window-demo: не удаётся открыть окно: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "window-demo: first frame shown %.1f ms after start\n", ms_since(start));
  DisplayMemory screen{};
  Sink sink;
  int empty_polls = 0;
  while (!sink.quit) {
    sink.last_scan = 0;
    window->poll_events(sink);
    switch (sink.last_scan) {
      case 0x3C:  // F2
        fill_pattern(screen);
        break;
      case 0x3D: {  // F3: a slider's glide, one zero-tick pause a step
        const auto glide = std::chrono::steady_clock::now();
        for (int step = 0; step < 48; ++step) {
          box(screen, step * 6, 180, 6, 12, 2);
          window->wait_ticks(0, screen);
        }
        std::fprintf(stderr, "window-demo: 48-step glide took %.1f ms\n", ms_since(glide));
        box(screen, 0, 180, 320, 12, 0);
        break;
      }
      case 0x3E:  // F4
        screen.fill(0);
        break;
      case 0:
        if (++empty_polls >= 2) {
          window->idle(screen);
          empty_polls = 0;
        }
        continue;
      default:
        break;
    }
    empty_polls = 0;
  }
  window->present(screen);
  return 0;
}
