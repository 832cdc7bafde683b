/*
 * Swaps the picture's top rows for the menu panel and turns keys into the next mode. Showing the
 * panel leads to opening the menu, which binds the arrows and hands over to the loop. The arrow
 * handlers change the selected item that the loop reads on Enter, so the two meet only in the
 * shared editor state.
 */
#include "modes/menu.h"

#include "core/panel_layout.h"
#include "core/undo_steps.h"
#include "runtime/key_texts.h"
#include "text/help_page.h"
#include "text/prompts.h"

namespace zgr {

Next show_panel(Editor& ed) {
  // Must come before the panel is drawn: Esc in the menu and leaving the paint menu both restore
  // the picture from this copy.
  ed.gfx.GET(panel::kStrip.left, panel::kStrip.top, panel::kStrip.right, panel::kStrip.bottom,
             ed.saved_strip);
  ed.gfx.PUT(0, 0, ed.panel_strip, rt::PutAction::Pset);
  ed.gfx.PUT(24 * ed.state.menu_item - 11, 23, ed.slider_sprite, rt::PutAction::Pset);
  show_item_name(ed);
  return Next::OpenMenu;
}

void bind_slider_keys(Editor& ed) {
  ed.rt.keys.bind(trap::kLeft, [&ed] { previous_item(ed); });
  ed.rt.keys.bind(trap::kRight, [&ed] { next_item(ed); });
}

Next open_menu(Editor& ed) {
  bind_slider_keys(ed);
  draw_item_frame(ed, kItemTextMode, ed.state.text_mode ? 2 : 3);
  return Next::MenuLoop;
}

Next menu_loop(Editor& ed) {
  EditorState& s = ed.state;
  LoopName name(ed, "menu");
  for (;;) {
    ed.poll_key();
    ed.enable_menu_keys();
    ed.hold_menu_keys();
    if (s.last_key.empty()) continue;
    if (const std::optional<UndoWay> way = undo_key(ed)) undo_in_menu(ed, *way);
    if (s.last_key == rt::key::kEnter) {
      switch (s.menu_item) {
        case kItemClear:
          return Next::ConfirmClear;
        case kItemExit:
          return Next::ConfirmExit;
        case kItemTextMode:
          // Drawn before the flip, so the colours are the reverse of open_menu's: 2 ends up
          // meaning on, 3 off.
          draw_item_frame(ed, kItemTextMode, s.text_mode ? 3 : 2);
          s.text_mode = !s.text_mode;
          break;
        case kItemHelp:
          show_help_page(ed);
          break;
        case kItemSave:
          return Next::SavePicture;
        case kItemLoad:
          return Next::LoadPicture;
        case kItemPaint:
          return Next::PaintMenu;
      }
    }
    if (s.last_key == rt::key::kEsc) {
      ed.gfx.PUT(0, 0, ed.saved_strip, rt::PutAction::Pset);
      return Next::Drawing;
    }
  }
}

void previous_item(Editor& ed) {
  EditorState& s = ed.state;
  ed.hold_menu_keys();
  if (s.menu_item <= 1) return;
  const int old = s.menu_item;
  s.menu_item = old - 1;
  // Going from item 3 to 2, x runs from 61 down to 38, so the last PUT lands at 37, which is 24 *
  // 2 - 11, the resting place show_panel uses.
  for (int x = 24 * old - 11; x >= 24 * s.menu_item - 10; --x) {
    ed.gfx.LINE(x + 6, 23, x + 6, 26, 2);  // the slider's right column becomes track
    ed.gfx.PUT(x - 1, 23, ed.slider_sprite, rt::PutAction::Pset);
    ed.rt.clock.DELAY(0.02);
  }
  show_item_name(ed);
}

void next_item(Editor& ed) {
  EditorState& s = ed.state;
  ed.hold_menu_keys();
  if (s.menu_item >= 7) return;
  const int old = s.menu_item;
  s.menu_item = old + 1;
  // From item 2 to 3, x runs from 36 to 60 and the slider ends at 61; each step first blanks the
  // column it leaves.
  for (int x = 24 * old - 12; x <= 24 * s.menu_item - 12; ++x) {
    ed.gfx.LINE(x, 23, x, 26, 2);
    ed.gfx.PUT(x + 1, 23, ed.slider_sprite, rt::PutAction::Pset);
    ed.rt.clock.DELAY(0.02);
  }
  show_item_name(ed);
}

void quit_now(Editor& ed) {
  ed.rt.END();
}

}  // namespace zgr
