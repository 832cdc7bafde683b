#include "modes/startup.h"

#include "core/data_files.h"
#include "core/panel_layout.h"
#include "core/undo_steps.h"
#include "cp866.h"
#include "files/error_handler.h"
#include "modes/menu.h"
#include "text/editor_texts.h"
#include "text/font.h"
#include "text/prompts.h"
#include "text/status_line.h"
#include "tools/screen_banks.h"

namespace zgr {

void fill_menu_names(Editor& ed) {
  for (int item = 1; item <= 7; ++item) {
    ed.menu_names[1][item] = cp866::from_utf8(texts::kMenuNames[item - 1]);
    ed.menu_names[2][item] = cp866::from_utf8(texts::kPaintNames[item - 1]);
  }
}

void start_up(Editor& ed) {
  rt::Graphics& g = ed.gfx;
  EditorState& s = ed.state;

  // The graphics screen, cleared; memory-image files load into display memory itself.
  g.CLS();
  // Five blank screen banks.
  for (int bank = 1; bank <= 5; ++bank) g.GET(0, 0, 319, 199, ed.bank_image[bank]);
  // The fill and border choices, the first menu page and the two paint tiles.
  s.fill_choice = 4;
  s.menu_page = 1;
  s.border_choice = 4;
  ed.tile_red_blue = {0x9A, 0xA9};
  ed.tile_red_white = {0xAB, 0xBC};
  // From here on every failing service reports through the one handler.
  ed.rt.failures.install([&ed](int number) { handle_failure(ed, number); });
  // The item names of both menu pages, then the font.
  fill_menu_names(ed);
  load_font(ed);
  // The panel image, at the offset its header records.
  ed.rt.files.BLOAD(rt::SystemPath{data_file_path("zgr.scr", ed.data_dirs)});
  // Cut out the slider, leave an empty track, keep the panel and the first picture's top.
  const PanelRect& slider = panel::kSlider;
  g.GET(slider.left, slider.top, slider.right, slider.bottom, ed.slider_sprite);
  g.LINE(slider.left, slider.top, slider.right, slider.bottom, 2, rt::LineStyle::FilledBox);
  g.GET(panel::kStrip.left, panel::kStrip.top, panel::kStrip.right, panel::kStrip.bottom,
        ed.panel_strip);
  g.GET(0, 170, 319, 199, ed.saved_strip);
  // The credit line, centred on column 160.
  const std::string credit = cp866::from_utf8(texts::kCreditLine);
  draw_text(ed, 160 - 2 * static_cast<int>(credit.size()), 187, 0, 3, credit);
  // Glide the slider from item 1 to item 3.
  s.menu_item = kItemClear;
  for (int x = 13; x <= 60; ++x) {
    g.LINE(x, 23, x, 26, 2);
    g.PUT(x + 1, 23, ed.slider_sprite, rt::PutAction::Pset);
    ed.rt.clock.DELAY(0.02);
  }
  // The item's name in the box, then the cursor, pen, line, circle and bank state.
  show_item_name(ed);
  s.cursor_x = 160;
  s.cursor_y = 100;
  s.step = 1;
  s.draw_colour = 3;
  s.line_pending = false;
  s.pen_down = false;
  s.circle_radius = 1;
  s.under_colour = 0;
  s.circle_aspect = 0.85f;
  s.current_bank = 1;
  // Key definitions in trap order; Ctrl+Q is bound as soon as it exists. All stay off.
  rt::Keyboard& k = ed.rt.keys;
  k.define_key(trap::kHome, 0, rt::scan::kHome);
  k.define_key(trap::kEnd, 0, rt::scan::kEnd);
  k.define_key(trap::kPgUp, 0, rt::scan::kPgUp);
  k.define_key(trap::kPgDn, 0, rt::scan::kPgDn);
  k.define_key(trap::kKeypad5, 0, rt::scan::kKeypad5);
  k.define_key(trap::kCtrlQ, rt::shift::kCtrl, rt::scan::kQ);
  k.bind(trap::kCtrlQ, [&ed] { quit_now(ed); });
  k.define_key(trap::kCtrl, 0, rt::scan::kCtrl);
  k.define_key(trap::kAlt, 0, rt::scan::kAlt);
  for (int bank = 1; bank <= 5; ++bank) k.bind(bank, [&ed, bank] { switch_bank(ed, bank); });
  // Undo starts from the pictures as they are now: the first picture and four blank ones.
  start_histories(ed);
  ed.before_poll = [&ed] { publish_status(ed); };
  // Editor::run goes on into menu mode through open_menu.
}

}  // namespace zgr
