// The SDL window on SDL's invisible dummy driver: events pushed into SDL's queue come out of
// poll_events as the PC keyboard's events, waits keep input queued, and the picture reaches
// the window at the 4:3 shape with sharp pixel edges.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/display_memory.h"
#include "runtime/status_info.h"
#include "runtime/window/open_window.h"

namespace zgr::rt {
namespace {

struct RecordingSink : KeySink {
  std::vector<KeyEvent> keys;
  int closes = 0;
  std::vector<std::size_t> focus_losses;  // how many keys had come before each
  void on_key(const KeyEvent& e) override { keys.push_back(e); }
  void on_close() override { ++closes; }
  void on_focus_lost() override { focus_losses.push_back(keys.size()); }
};

// Into SDL's queue as its video driver puts events there, keeping their timestamps.
void add(SDL_Event& e) {
  if (!e.common.timestamp) e.common.timestamp = SDL_GetTicks();
  ASSERT_EQ(SDL_PeepEvents(&e, 1, SDL_ADDEVENT, 0, 0), 1) << SDL_GetError();
}

void push_key(bool down, SDL_Scancode sc, Uint16 mod = 0, bool repeat = false,
              Uint32 timestamp = 0) {
  SDL_Event e{};
  e.common.timestamp = timestamp;
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.scancode = sc;
  e.key.keysym.mod = mod;
  e.key.windowID = 1;
  add(e);
}

void push_text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = 1;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  add(e);
}

void push_window_event(Uint8 what, Uint32 timestamp = 0) {
  SDL_Event e{};
  e.common.timestamp = timestamp;
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.windowID = 1;
  add(e);
}

class DummyWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    window = open_window(error, WindowOptions{"test", true});
    ASSERT_TRUE(window) << error;
  }
  void TearDown() override { window.reset(); }

  std::unique_ptr<Backend> window;
  RecordingSink sink;
  DisplayMemory screen{};
};

TEST(WindowRefusal, InvisibleDriverIsRefusedWithAReason) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  EXPECT_EQ(open_window(error), nullptr);
  EXPECT_NE(error.find("не найден графический дисплей"), std::string::npos) << error;
  // and the next attempt starts SDL afresh
  std::string again;
  auto window = open_window(again, WindowOptions{"test", true});
  EXPECT_TRUE(window) << again;
}

TEST_F(DummyWindow, KeyDownAndItsTextBecomeOnePress) {
  push_key(true, SDL_SCANCODE_Q);
  push_text("й");
  push_key(false, SDL_SCANCODE_Q);
  push_key(true, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
  push_key(true, SDL_SCANCODE_Q, KMOD_LCTRL);
  push_key(true, SDL_SCANCODE_Q, KMOD_LCTRL, true);
  window->poll_events(sink);
  ASSERT_EQ(sink.keys.size(), 5u);
  EXPECT_EQ(sink.keys[0].scan, 0x10);
  EXPECT_EQ(sink.keys[0].character, 0xA9);  // й in CP866
  EXPECT_FALSE(sink.keys[1].pressed);
  EXPECT_EQ(sink.keys[2].scan, 0x1D);
  EXPECT_EQ(sink.keys[2].shift, 0x04);
  for (int i : {3, 4}) {
    EXPECT_TRUE(sink.keys[i].pressed);
    EXPECT_EQ(sink.keys[i].character, 0x11);        // Ctrl+Q by position
    EXPECT_EQ(sink.keys[i].plain_character, 0xA9);  // the layout the last letter showed
  }
  EXPECT_EQ(sink.closes, 0);
}

TEST_F(DummyWindow, F11BelongsToTheWindow) {
  push_key(true, SDL_SCANCODE_F11);
  push_key(false, SDL_SCANCODE_F11);
  push_key(true, SDL_SCANCODE_F10);
  window->poll_events(sink);
  ASSERT_EQ(sink.keys.size(), 1u);
  EXPECT_EQ(sink.keys[0].scan, 0x44);
}

TEST_F(DummyWindow, ClosingEndsTheProgramOnce) {
  push_key(true, SDL_SCANCODE_A);
  push_text("a");
  push_window_event(SDL_WINDOWEVENT_CLOSE);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  window->poll_events(sink);
  ASSERT_EQ(sink.keys.size(), 1u);  // what came before the close still arrives
  EXPECT_EQ(sink.closes, 1);
}

TEST_F(DummyWindow, FocusLossComesBeforeTheReleasesOfHeldKeys) {
  // SDL's own order: the keys it lets go of, then the loss, all at one moment.
  push_key(true, SDL_SCANCODE_RIGHT, 0, false, 100);
  push_key(true, SDL_SCANCODE_LALT, KMOD_LALT, false, 200);
  push_key(false, SDL_SCANCODE_RIGHT, KMOD_LALT, false, 500);
  push_key(false, SDL_SCANCODE_LALT, 0, false, 500);
  push_window_event(SDL_WINDOWEVENT_FOCUS_LOST, 500);
  window->poll_events(sink);
  ASSERT_EQ(sink.keys.size(), 4u);
  EXPECT_EQ(sink.focus_losses, std::vector<std::size_t>{2});
  EXPECT_FALSE(sink.keys[3].pressed);
  EXPECT_EQ(sink.keys[3].scan, 0x38);
  EXPECT_EQ(sink.keys[3].shift & 0x0F, 0);
}

TEST_F(DummyWindow, FocusLossReleasesWhatSdlKeptHeld) {
  push_key(true, SDL_SCANCODE_RIGHT, 0, false, 100);
  push_key(true, SDL_SCANCODE_LALT, KMOD_LALT, false, 200);
  push_key(false, SDL_SCANCODE_RIGHT, KMOD_LALT, false, 300);  // an ordinary release
  push_window_event(SDL_WINDOWEVENT_FOCUS_LOST, 500);
  window->poll_events(sink);
  ASSERT_EQ(sink.keys.size(), 4u);
  EXPECT_EQ(sink.focus_losses, std::vector<std::size_t>{3});
  EXPECT_FALSE(sink.keys[3].pressed);
  EXPECT_EQ(sink.keys[3].scan, 0x38);
  EXPECT_EQ(sink.keys[3].shift & 0x0F, 0);
}

TEST_F(DummyWindow, ModifiersHeldWhenTheFocusComesAreNoPresses) {
  push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED, 1000);
  push_key(true, SDL_SCANCODE_LALT, KMOD_LALT, false, 1000);  // SDL's view of the held Alt
  push_key(true, SDL_SCANCODE_X, KMOD_LALT, false, 1400);
  push_key(false, SDL_SCANCODE_X, KMOD_LALT, false, 1500);
  push_key(false, SDL_SCANCODE_LALT, 0, false, 1600);
  push_key(true, SDL_SCANCODE_LALT, KMOD_LALT, false, 1700);  // a real press
  window->poll_events(sink);
  ASSERT_EQ(sink.keys.size(), 4u);
  EXPECT_EQ(sink.keys[0].scan, 0x2D);
  EXPECT_EQ(sink.keys[0].shift, 0x08);
  EXPECT_FALSE(sink.keys[2].pressed);  // Alt's release still tells the shift state
  EXPECT_EQ(sink.keys[2].scan, 0x38);
  EXPECT_TRUE(sink.keys[3].pressed);
  EXPECT_EQ(sink.keys[3].scan, 0x38);
}

TEST_F(DummyWindow, WaitsKeepInputForTheNextPoll) {
  using std::chrono::steady_clock;
  push_key(true, SDL_SCANCODE_B);
  push_text("b");
  const auto start = steady_clock::now();
  window->wait_ticks(2, screen);
  const auto waited = steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(109));  // two ticks of 1/18.2 s
  window->idle(screen);                               // input is queued: returns at once
  window->poll_events(sink);
  ASSERT_EQ(sink.keys.size(), 1u);
  EXPECT_EQ(sink.keys[0].character, 'b');
}

TEST_F(DummyWindow, ZeroTickStepsPaceAnAnimation) {
  using std::chrono::steady_clock;
  const auto start = steady_clock::now();
  for (int step = 0; step < 48; ++step) {
    write_pixel(screen, step, 0, 3);
    window->wait_ticks(0, screen);
  }
  // Seen moving: the 48 steps take a good part of a second's tenth, not no time at all.
  EXPECT_GE(steady_clock::now() - start, std::chrono::milliseconds(100));
}

// The pixels of the window after a present, as 0xRRGGBB: from SDL's renderer when one draws,
// else from the window's own surface.
std::vector<std::uint32_t> window_pixels(int& w, int& h) {
  SDL_Window* win = SDL_GetWindowFromID(1);
  if (!win) return {};
  SDL_Renderer* renderer = SDL_GetRenderer(win);
  std::vector<std::uint32_t> pixels;
  if (renderer) {
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) return {};
    pixels.resize(static_cast<std::size_t>(w) * h);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) !=
        0)
      return {};
  } else {
    SDL_Surface* surface = SDL_GetWindowSurface(win);
    if (!surface) return {};
    w = surface->w;
    h = surface->h;
    pixels.resize(static_cast<std::size_t>(w) * h);
    if (SDL_ConvertPixels(w, h, surface->format->format, surface->pixels, surface->pitch,
                          SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0)
      return {};
  }
  for (auto& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

void resize(int w, int h) {
  SDL_SetWindowSize(SDL_GetWindowFromID(1), w, h);
}

// One-pixel columns of cyan and white; every fourth row magenta.
void stripes(DisplayMemory& screen) {
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      write_pixel(screen, x, y, y % 4 == 3 ? 2 : 1 + 2 * (x & 1));
}

// The window drawn both ways: its own pixels (what it does without a GPU, and on the dummy
// driver) and SDL's renderer (what a GPU or SDL_RENDER_DRIVER gets).
class DrawnWindow : public DummyWindow, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    if (*GetParam()) setenv("SDL_RENDER_DRIVER", GetParam(), 1);
    DummyWindow::SetUp();
    unsetenv("SDL_RENDER_DRIVER");
    ASSERT_EQ(SDL_GetRenderer(SDL_GetWindowFromID(1)) != nullptr, *GetParam() != 0);
  }
};

INSTANTIATE_TEST_SUITE_P(Ways, DrawnWindow, ::testing::Values("", "software"),
                         [](const auto& info) {
                           return std::string(*info.param ? "SdlRenderer" : "OwnPixels");
                         });

TEST_P(DrawnWindow, PictureFillsTheFourToThreeRectangleWithSharpColumns) {
  stripes(screen);
  for (const auto& [w, h] : {std::pair{1000, 750}, std::pair{1100, 750}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    resize(w, h);
    window->poll_events(sink);
    window->present(screen);
    int ow = 0, oh = 0;
    const std::vector<std::uint32_t> px = window_pixels(ow, oh);
    ASSERT_EQ(ow, w);
    ASSERT_EQ(oh, h);
    ASSERT_FALSE(px.empty()) << SDL_GetError();
    const int left = (w - 1000) / 2;  // 1000x750 is the 4:3 rectangle in both
    if (left) {
      EXPECT_EQ(px[1 * w + left - 1], 0x000000u);  // the bar beside the picture
    }
    EXPECT_EQ(px[1 * w + left], 0x55FFFFu);
    // Along a cyan/white row (row 0 of the picture, output row 1), each picture column is
    // 3.125 window columns: runs of pure colour 2 or 3 wide, at most one blended column
    // between them, never a run of 4 (what a plain nearest-pixel stretch would give).
    const std::uint32_t* row = &px[1 * w + left];
    int run = 0, pure_runs = 0;
    std::uint32_t colour = 0;
    for (int x = 0; x < 1000; ++x) {
      const std::uint32_t c = row[x];
      const bool pure = c == 0x55FFFF || c == 0xFFFFFF;
      if (pure && c == colour) {
        ++run;
        continue;
      }
      if (run) {
        EXPECT_TRUE(run == 2 || run == 3) << "run of " << run << " at x " << x;
        ++pure_runs;
      }
      run = pure ? 1 : 0;
      colour = pure ? c : 0;
    }
    EXPECT_GE(pure_runs, 318);
  }
}

// A frame that sends only the changed rows leaves the window as a whole new frame would: at
// the picture's edges, between rows that blend, beside the bars, after a resize.
TEST_P(DrawnWindow, AChangeOfAFewRowsShowsAsAWholeFrameWould) {
  stripes(screen);
  const struct {
    int w, h;
    std::vector<int> rows;  // picture rows given new pixels, one frame each
  } cases[] = {{640, 480, {0, 1, 2, 199, 100}},
               {1100, 750, {57, 58, 199, 0}},
               {333, 250, {10, 11, 12, 198}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    resize(c.w, c.h);
    window->poll_events(sink);
    window->present(screen);
    for (int y : c.rows) {
      SCOPED_TRACE("row " + std::to_string(y));
      for (int x = 0; x < kScreenWidth; x += 3) write_pixel(screen, x, y, (x + y) % 4);
      window->present(screen);
      int w = 0, h = 0;
      const std::vector<std::uint32_t> changed = window_pixels(w, h);
      ASSERT_FALSE(changed.empty()) << SDL_GetError();
      push_window_event(SDL_WINDOWEVENT_EXPOSED);  // the window drawn whole
      window->poll_events(sink);
      window->present(screen);
      ASSERT_EQ(window_pixels(w, h), changed);
    }
  }
}

// The status line and the cursor's outline, drawn beside display memory, move and change on
// the rows they take as a whole new frame would show them: at the picture's edges, across the
// line under it.
TEST_P(DrawnWindow, TheStatusLineAndTheOutlineChangeAsAWholeFrameWould) {
  window.reset();
  WindowOptions options{"test", true};
  options.status_line = true;
  if (*GetParam()) setenv("SDL_RENDER_DRIVER", GetParam(), 1);
  std::string error;
  window = open_window(error, options);
  unsetenv("SDL_RENDER_DRIVER");
  ASSERT_TRUE(window) << error;
  stripes(screen);
  StatusInfo info;
  info.cursor_shown = true;
  for (const auto& [w, h] : {std::pair{640, 509}, std::pair{1100, 800}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    resize(w, h);
    window->poll_events(sink);
    window->present(screen);
    const struct {
      int x, y;
      bool shown;
    } moves[] = {{160, 100, true}, {161, 100, true},  {161, 103, true}, {0, 0, true},
                 {319, 199, true}, {318, 198, false}, {100, 50, true}};
    for (const auto& m : moves) {
      SCOPED_TRACE("cursor " + std::to_string(m.x) + "," + std::to_string(m.y));
      info.cursor_x = m.x;
      info.cursor_y = m.y;
      info.cursor_shown = m.shown;
      info.pixels[(m.x + m.y) % info.pixels.size()] ^= 0x5A;  // the line changes too
      window->show_status(info);
      window->present(screen);
      int ow = 0, oh = 0;
      const std::vector<std::uint32_t> changed = window_pixels(ow, oh);
      ASSERT_FALSE(changed.empty()) << SDL_GetError();
      push_window_event(SDL_WINDOWEVENT_EXPOSED);
      window->poll_events(sink);
      window->present(screen);
      ASSERT_EQ(window_pixels(ow, oh), changed);
    }
  }
}

}  // namespace
}  // namespace zgr::rt
