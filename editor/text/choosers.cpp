#include "text/choosers.h"

#include "cp866.h"
#include "runtime/key_texts.h"
#include "text/editor_texts.h"
#include "text/font.h"

namespace zgr {

namespace {

// The numeric value of a key text as VAL reads it: its leading digit, 0 when there is none.
int key_value(const std::string& key) {
  if (key.empty() || key[0] < '0' || key[0] > '9') return 0;
  return key[0] - '0';
}

// Shows the question and waits; returns the accepted digit, or 0 for Esc.
int choose(Editor& ed, int text_x, std::string_view question_utf8, int highest) {
  ed.hold_editor_keys();
  ed.gfx.GET(274, 0, 319, 9, ed.strip_a);
  ed.gfx.LINE(274, 0, 319, 9, 1, rt::LineStyle::FilledBox);
  draw_text(ed, text_x, 8, 0, 3, cp866::from_utf8(question_utf8));
  int chosen = 0;
  {
    LoopName name(ed, "chooser");
    for (;;) {
      ed.wait_key();
      const int v = key_value(ed.state.last_key);
      if (v > 0 && v <= highest) {
        chosen = v;
        break;
      }
      if (ed.state.last_key == rt::key::kEsc) break;
    }
  }
  ed.gfx.PUT(274, 0, ed.strip_a, rt::PutAction::Pset);
  // The loop that was interrupted must not act on the key that closed the chooser.
  ed.state.last_key.clear();
  return chosen;
}

}  // namespace

void colour_chooser(Editor& ed) {
  if (int digit = choose(ed, 276, texts::kColourQuestion, 4)) ed.state.draw_colour = digit - 1;
}

void step_chooser(Editor& ed) {
  if (int digit = choose(ed, 278, texts::kStepQuestion, 9)) ed.state.step = digit;
}

}  // namespace zgr
