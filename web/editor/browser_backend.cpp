#include "browser_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "runtime/clock.h"
#include "runtime/desktop_keys/key_translator.h"
#include "runtime/frame.h"

namespace zgr::rt {

namespace {

// Raw events as the page queues them (see zgr_pre.js): kind, USB HID usage, flags, text.
enum EventKind { kKeyDown = 1, kKeyUp = 2, kFocusLost = 3 };
enum EventFlags {
  kRepeat = 1 << 0,
  kLeftShift = 1 << 1,
  kRightShift = 1 << 2,
  kCtrl = 1 << 3,
  kAlt = 1 << 4,
  kNumLock = 1 << 5,
  kCapsLock = 1 << 6,
  kScrollLock = 1 << 7,
};

// clang-format off
EM_JS(int, page_next_event, (int* kind, int* hid, int* flags, char* text, int text_size), {
  const e = Module.zgrPage.events.shift();
  if (!e) return 0;
  HEAP32[kind >> 2] = e.kind;
  HEAP32[hid >> 2] = e.hid;
  HEAP32[flags >> 2] = e.flags;
  stringToUTF8(e.text || "", text, text_size);
  return 1;
});
EM_JS(int, page_has_events, (), { return Module.zgrPage.events.length > 0 ? 1 : 0; });
EM_JS(void, page_show, (const std::uint8_t* rgba), { Module.zgrPage.show(rgba); });
EM_JS(void, page_status, (const char* text, int colour, int x, int y, int cursor, int unsaved), {
  Module.zgrPage.status(UTF8ToString(text), colour, x, y, cursor !== 0, unsaved);
});
// Sleeps until an event comes or ms milliseconds pass (ms < 0: until an event).
EM_ASYNC_JS(void, page_wait, (double ms), { await Module.zgrPage.wait(ms); });
// clang-format on

// A zero-tick DELAY is one step of an animation, paced as in the desktop window.
constexpr double kAnimationStepMs = 3.0;
constexpr double kTickMs = 1000.0 / kTicksPerSecond;
// Frames are drawn at most this often; a canvas update shows at the next display refresh.
constexpr double kFrameMs = 1000.0 / 60.0;

class BrowserBackend final : public Backend {
 public:
  BrowserBackend() : converter_(canvas_palette()) {}

  void poll_events(KeySink& sink) override;
  void idle(const DisplayMemory& screen) override;
  void wait_ticks(int ticks, const DisplayMemory& screen) override;
  void present(const DisplayMemory& screen) override;
  // The status line under the canvas, the outline over it and the question on leaving the page.
  bool shows_status() const override { return true; }
  void show_status(const StatusInfo& s) override {
    page_status(s.text.c_str(), s.colour, s.cursor_x, s.cursor_y, s.cursor_shown,
                static_cast<int>(s.unsaved_banks));
  }

 private:
  bool changed(const DisplayMemory& screen) const { return !drawn_ || screen != shown_; }
  void render_if_due(const DisplayMemory& screen);
  void render(const DisplayMemory& screen);
  // Sleeps until `until`, drawing frames as they fall due.
  void sleep_until(double until, const DisplayMemory& screen);

  FrameConverter converter_;
  std::array<std::uint32_t, kScreenWidth * kScreenHeight> pixels_{};
  DisplayMemory shown_{};
  bool drawn_ = false;
  double next_frame_ = 0;
  double next_step_ = 0;
  desktop_keys::KeyTranslator keys_;
};

void BrowserBackend::poll_events(KeySink& sink) {
  const auto deliver = [&] {
    for (const KeyEvent& key : keys_.take()) sink.on_key(key);
  };
  int kind = 0, hid = 0, flags = 0;
  char text[16];
  while (page_next_event(&kind, &hid, &flags, text, sizeof text)) {
    desktop_keys::Modifiers m;
    m.left_shift = flags & kLeftShift;
    m.right_shift = flags & kRightShift;
    m.ctrl = flags & kCtrl;
    m.alt = flags & kAlt;
    m.num_lock = flags & kNumLock;
    m.caps_lock = flags & kCapsLock;
    m.scroll_lock = flags & kScrollLock;
    if (kind == kKeyDown) {
      keys_.key_down(hid, m, flags & kRepeat);
      keys_.text(text);
    } else if (kind == kKeyUp) {
      keys_.key_up(hid, m);
    } else if (kind == kFocusLost) {
      keys_.flush();
      deliver();
      sink.on_focus_lost();
      keys_.focus_lost();
    }
    deliver();
  }
  keys_.flush();
  deliver();
}

void BrowserBackend::render_if_due(const DisplayMemory& screen) {
  if (changed(screen) && emscripten_get_now() >= next_frame_) render(screen);
}

void BrowserBackend::render(const DisplayMemory& screen) {
  next_frame_ = emscripten_get_now() + kFrameMs;
  converter_.convert(screen, pixels_.data(), kScreenWidth);
  page_show(reinterpret_cast<const std::uint8_t*>(pixels_.data()));
  shown_ = screen;
  drawn_ = true;
}

void BrowserBackend::idle(const DisplayMemory& screen) {
  render_if_due(screen);
  if (page_has_events()) return;
  // Nothing to draw: sleep until a key comes. A frame held back: until it falls due.
  page_wait(changed(screen) ? std::max(0.0, next_frame_ - emscripten_get_now()) : -1.0);
}

void BrowserBackend::wait_ticks(int ticks, const DisplayMemory& screen) {
  const double now = emscripten_get_now();
  if (ticks > 0) {
    sleep_until(now + ticks * kTickMs, screen);
    return;
  }
  const double step = std::max(now, next_step_);
  sleep_until(step, screen);
  next_step_ = step + kAnimationStepMs;
}

void BrowserBackend::present(const DisplayMemory& screen) {
  if (changed(screen)) render(screen);
}

void BrowserBackend::sleep_until(double until, const DisplayMemory& screen) {
  for (;;) {
    render_if_due(screen);
    const double now = emscripten_get_now();
    if (now >= until) return;
    const double wake = changed(screen) ? std::min(until, std::max(now, next_frame_)) : until;
    emscripten_sleep(static_cast<unsigned>(std::max(0.0, wake - now)));
  }
}

}  // namespace

// The canvas's ImageData is RGBA in memory order: the palette with red and blue swapped.
Palette canvas_palette() {
  Palette p = kDefaultPalette;
  for (std::uint32_t& c : p) c = (c & 0xFF00FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16);
  return p;
}

std::unique_ptr<Backend> open_browser_backend() {
  return std::make_unique<BrowserBackend>();
}

}  // namespace zgr::rt
