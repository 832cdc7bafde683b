#include "text/prompts.h"

#include "core/item_frame.h"
#include "core/panel_layout.h"
#include "runtime/key_texts.h"
#include "text/editor_texts.h"
#include "text/font.h"

namespace zgr {

namespace {

enum class Answer { Yes, No };

// Frames the item, makes room beside its name and waits for the Y or N key (Latin y, Y, n, N
// or the Russian Н, н, Т, т on the same keys); every other key, Esc included, is ignored.
Answer ask_yes_no(Editor& ed, int item, int prompt_x) {
  draw_item_frame(ed, item, 2);
  shift_name_left(ed, 12, 43);
  draw_text(ed, prompt_x, panel::kTextRow, 0, 2, texts::kYesNo);
  LoopName name(ed, "prompt");
  for (;;) {
    ed.wait_key();
    const std::string& key = ed.state.last_key;
    if (rt::key::is_yes(key)) return Answer::Yes;
    if (rt::key::is_no(key)) return Answer::No;
  }
}

Next decline(Editor& ed, int item) {
  draw_item_frame(ed, item, 3);
  show_item_name(ed);
  return Next::MenuLoop;
}

}  // namespace

void show_item_name(Editor& ed) {
  const PanelRect& box = panel::kNameBox;
  ed.gfx.LINE(box.left, box.top, box.right, box.bottom, 0, rt::LineStyle::FilledBox);
  const int page = ed.state.menu_page, item = ed.state.menu_item;
  if (page < 1 || page > 2 || item < 1 || item > 7) return;
  const std::string& name = ed.menu_names[page][item];
  draw_text(ed, panel::kNameCentre - 2 * static_cast<int>(name.size()), panel::kTextRow, 0, 2,
            name);
}

void shift_name_left(Editor& ed, int steps, int width) {
  const PanelRect& box = panel::kNameBox;
  for (int x = box.right; x >= box.right + 1 - steps; --x) {
    ed.gfx.GET(x - width + 1, box.top, x, box.bottom, ed.strip_b);
    ed.gfx.PUT(x - width, box.top, ed.strip_b, rt::PutAction::Pset);
    ed.rt.clock.DELAY(0.01);
  }
}

Next confirm_clear(Editor& ed) {
  if (ask_yes_no(ed, kItemClear, 289) == Answer::No) return decline(ed, kItemClear);
  ed.gfx.CLS();
  ed.state.under_colour = 0;
  return Next::Drawing;
}

Next confirm_exit(Editor& ed) {
  if (ask_yes_no(ed, kItemExit, 286) == Answer::No) return decline(ed, kItemExit);
  ed.gfx.CLS();
  ed.rt.END();
}

}  // namespace zgr
