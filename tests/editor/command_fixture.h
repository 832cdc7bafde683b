// command_fixture.h -- a fresh editor on the headless back end for the tests of the menu's
// commands and text mode: a small test font, a plain panel like the real one, keys queued ahead
// and checks run each time the editor waits for a key.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/editor.h"
#include "modes/menu.h"
#include "modes/startup.h"
#include "files/error_handler.h"
#include "runtime/headless_backend.h"
#include "runtime/runtime.h"
#include "test_kit.h"

namespace zgr::testing {

// The code under test waited for a key that the test never queued.
struct OutOfKeys {};

// A screen's worth of pixel colours, row by row, for comparisons of screen areas.
using Pixels = std::vector<int>;

class CommandTest : public ::testing::Test {
 public:
  CommandTest() {
    fill_menu_names(ed);
    install_test_font();
    ed.tile_red_blue = {0x9A, 0xA9};
    ed.tile_red_white = {0xAB, 0xBC};
    EditorState& s = ed.state;
    s.cursor_x = 160;
    s.cursor_y = 100;
    s.step = 1;
    s.draw_colour = 3;
    s.menu_item = 3;
    s.menu_page = 1;
    s.fill_choice = 4;
    s.border_choice = 4;
    s.circle_radius = 1;
    s.circle_aspect = 0.85f;
    s.current_bank = 1;
    runtime.failures.install([this](int number) {
      failures.push_back(number);
      handle_failure(ed, number);
    });
    backend.set_idle_hook([this] { on_wait(); });
  }

  // The test font of test_kit.h, so that texts can be read back with read_strokes; "_", the
  // input field's caret, is a 4-pixel bar on the base row here, where the field tests look for it.
  void install_test_font() {
    for (int code = 33; code < 256; ++code) ed.glyph_table[code] = test_glyph(code);
    ed.glyph_table['_'] = "r3br1";
  }

  // Queues keys.
  void type(std::string_view utf8, rt::Layout layout = rt::Layout::Latin) {
    ASSERT_TRUE(backend.type(utf8, layout)) << "no key types \"" << utf8 << "\"";
  }
  void tap(std::uint8_t scan, bool gray = false) { backend.tap(scan, 0, rt::Layout::Latin, gray); }
  void enter() { tap(rt::scan::kEnter); }
  void esc() { tap(rt::scan::kEsc); }

  // Runs `check` the next time the editor waits with nothing left to read; it may queue more.
  // A check still queued when the test ends fails it: the code under test never waited for it.
  void at_wait(std::function<void()> check) { waits_.push_back(std::move(check)); }
  void TearDown() override {
    EXPECT_TRUE(waits_.empty()) << waits_.size() << " queued check(s) did not run";
  }

  int pixel(int x, int y) const { return rt::read_pixel(runtime.screen, x, y); }
  Pixels area(int left, int top, int right, int bottom) const {
    return testing::area(runtime.screen, left, top, right, bottom);
  }
  Pixels rows(int top, int bottom) const { return area(0, top, 319, bottom); }

  // Random colours over the rows top..bottom, all columns.
  void draw_random_picture(unsigned seed, int top = 0, int bottom = 199) {
    std::mt19937 random(seed);
    for (int y = top; y <= bottom; ++y)
      for (int x = 0; x < 320; ++x) rt::write_pixel(runtime.screen, x, y, random() & 3);
  }

  // The test panel (test_kit.h) as start-up leaves it: the slider cut out of the track into
  // slider_sprite, the strip kept in panel_strip.
  void make_panel() {
    const rt::DisplayMemory panel = test_panel_screen();
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 320; ++x)
        rt::write_pixel(runtime.screen, x, y, rt::read_pixel(panel, x, y));
    rt::Graphics& g = ed.gfx;
    g.GET(13, 23, 19, 26, ed.slider_sprite);
    g.LINE(13, 23, 19, 26, 2, rt::LineStyle::FilledBox);
    g.GET(0, 0, 319, 29, ed.panel_strip);
  }

  // A picture under the cursor mark, then the panel over it with the slider at `item`, as Esc
  // in drawing mode leaves the screen.
  void open_panel_over_picture(unsigned seed, int item) {
    make_panel();
    draw_random_picture(seed);
    picture_ = rows(0, 199);
    ed.show_cursor();
    marked_picture_ = rows(0, 199);
    ed.state.menu_item = item;
    show_panel(ed);
    open_menu(ed);
    // The menu loop's first trap window leaves Left, Right and Ctrl+Q held.
    ed.enable_menu_keys();
    ed.hold_menu_keys();
  }
  // The screen of open_panel_over_picture before the mark, and with it.
  const Pixels& picture() const { return picture_; }
  const Pixels& marked_picture() const { return marked_picture_; }

  rt::HeadlessBackend backend;
  rt::Runtime runtime{backend};
  Editor ed{runtime};
  std::vector<int> failures;      // every failure number the handler was entered with
  std::vector<bool> error_boxes;  // for each wait in the handler: was its box on the screen

 private:
  void on_wait() {
    if (!backend.queue_empty()) return;
    // A message box waits for Esc: note whether it shows (its cyan top and bottom rows at the
    // right edge, where no glyph of the test font reaches) and dismiss it.
    if (ed.waiting_loop == "error") {
      bool shown = true;
      for (int x = 300; x <= 319; ++x) shown = shown && pixel(x, 0) == 1 && pixel(x, 9) == 1;
      error_boxes.push_back(shown);
      esc();
      return;
    }
    if (waits_.empty()) throw OutOfKeys{};
    std::function<void()> check = std::move(waits_.front());
    waits_.pop_front();
    check();
  }

  std::deque<std::function<void()>> waits_;
  Pixels picture_, marked_picture_;
};

}  // namespace zgr::testing
