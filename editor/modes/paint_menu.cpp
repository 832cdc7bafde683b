#include "modes/paint_menu.h"

#include "core/panel_layout.h"
#include "modes/menu.h"
#include "runtime/key_texts.h"
#include "text/prompts.h"

namespace zgr {

namespace {

using rt::LineStyle;
using rt::PutAction;

void fill_border_swatch(Editor& ed) {
  ed.gfx.LINE(151, 7, 167, 19, ed.state.border_choice - 1, LineStyle::FilledBox);
}

// Builds the page out of the main panel, which shows the slider under item 4.
void build_paint_page(Editor& ed) {
  rt::Graphics& g = ed.gfx;
  auto pause = [&ed] { ed.rt.clock.DELAY(0.01); };

  // Every item but item 4 goes.
  g.LINE(5, 5, 76, 22, 2, LineStyle::FilledBox);
  g.LINE(99, 5, 173, 22, 2, LineStyle::FilledBox);
  // The item-4 icon slides to item 1 with the slider below it.
  g.GET(77, 5, 98, 26, ed.strip_a);
  for (int x = 77; x >= 6; --x) {
    g.LINE(x + 21, 5, x + 21, 26, 2);
    g.PUT(x - 1, 5, ed.strip_a, PutAction::Pset);
    pause();
  }
  // A moving copy of the icon (XOR on, XOR off) deals a copy to each of items 2..6.
  g.GET(5, 5, 26, 22, ed.strip_b);
  g.PUT(6, 5, ed.strip_b, PutAction::Xor);
  for (int k = 1; k <= 124; ++k) {
    g.PUT(5 + k, 5, ed.strip_b, PutAction::Xor);
    if (k % 24 == 0) g.PUT(5 + k, 5, ed.strip_b, PutAction::Pset);
    g.PUT(6 + k, 5, ed.strip_b, PutAction::Xor);
    pause();
  }
  g.PUT(130, 5, ed.strip_b, PutAction::Xor);
  // Item 7, "Граница".
  g.LINE(150, 6, 170, 22, 0, LineStyle::FilledBox);
  g.LINE(149, 5, 169, 21, 3, LineStyle::Box);
  // Swatches of the four colours and the two tiles; a tile fill stops at colour 3.
  for (int m = 1; m <= 4; ++m)
    g.LINE(24 * (m - 1) + 9, 14, 24 * (m - 1) + 21, 18, m - 1, LineStyle::FilledBox);
  g.PAINT(106, 16, ed.tile_red_blue, 3);
  g.PAINT(130, 16, ed.tile_red_white, 3);
  fill_border_swatch(ed);
}

// Leaves the page: the picture's top rows come back and the main page's item is selected again.
Next close_paint_menu(Editor& ed) {
  EditorState& s = ed.state;
  ed.gfx.PUT(0, 0, ed.saved_strip, PutAction::Pset);
  s.menu_item = ed.paint_menu.saved_menu_item;
  s.menu_page = 1;
  return Next::Drawing;
}

}  // namespace

Next open_paint_menu(Editor& ed) {
  EditorState& s = ed.state;
  PaintMenuState& own = ed.paint_menu;
  if (!own.paint_panel_ready) {
    build_paint_page(ed);
    ed.gfx.GET(panel::kStrip.left, panel::kStrip.top, panel::kStrip.right, panel::kStrip.bottom,
               own.paint_strip);
    own.paint_panel_ready = true;
  } else {
    ed.gfx.PUT(0, 0, own.paint_strip, PutAction::Pset);
    fill_border_swatch(ed);  // the border may have changed since the page was kept
  }
  draw_item_frame(ed, s.fill_choice, 2);
  own.saved_menu_item = s.menu_item;
  s.menu_item = 1;
  s.menu_page = 2;
  show_item_name(ed);

  // The page's slider glides as the main page's does; bound here again rather than relying on
  // what the menu left bound. Ctrl+Q quits, as everywhere.
  bind_slider_keys(ed);
  LoopName loop(ed, "paint");
  for (;;) {
    ed.poll_key();
    ed.enable_menu_keys();
    ed.hold_menu_keys();
    const std::string& key = s.last_key;
    if (key == rt::key::kEnter && s.menu_item == kPaintItemBorder) {
      s.border_choice = s.border_choice % 4 + 1;  // 1, 2, 3, 4, 1, ...
      fill_border_swatch(ed);
    } else if (key == rt::key::kEnter && s.menu_item >= 1 && s.menu_item < kPaintItemBorder) {
      draw_item_frame(ed, s.fill_choice, 3);
      draw_item_frame(ed, s.menu_item, 2);
      ed.rt.clock.DELAY(0.2);
      s.fill_choice = s.menu_item;
      return close_paint_menu(ed);
    } else if (key == rt::key::kEsc) {
      return close_paint_menu(ed);
    }
  }
}

}  // namespace zgr
