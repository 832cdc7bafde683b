#include "text/help_page.h"

#include <string>
#include <string_view>

#include "core/item_frame.h"
#include "cp866.h"
#include "runtime/key_texts.h"
#include "text/editor_texts.h"

namespace zgr {

namespace {

constexpr int kPageColour = 2;

// One pass over a line: the pen is placed with points in the page's colour, at the left column
// and at the right one for "/"; the glyphs are drawn in `colour`.
void draw_help_line(Editor& ed, const std::string& line, int left_x, int right_x, int y,
                    int colour) {
  rt::Graphics& g = ed.gfx;
  const std::string colour_command = "c" + std::to_string(colour);
  g.PSET(left_x, y, kPageColour);
  for (char ch : line) {
    const auto code = static_cast<std::uint8_t>(ch);
    if (ch == '/') {
      g.PSET(right_x, y, kPageColour);
      continue;
    }
    g.DRAW(colour_command);
    g.DRAW(code <= 32 ? std::string_view("br4") : std::string_view(ed.glyph_table[code]));
  }
}

}  // namespace

void show_help_page(Editor& ed) {
  rt::Graphics& g = ed.gfx;
  draw_item_frame(ed, kItemHelp, 2);
  g.GET(1, 30, 319, 199, ed.work_image);
  g.LINE(1, 30, 319, 199, 3, rt::LineStyle::Box);
  g.LINE(2, 31, 318, 198, kPageColour, rt::LineStyle::FilledBox);

  int y = 50;
  for (std::string_view utf8 : texts::kHelpLines) {
    if (utf8 == "/") break;
    const std::string line = cp866::from_utf8(utf8);
    draw_help_line(ed, line, 30, 180, y, 0);      // shadow
    draw_help_line(ed, line, 29, 179, y - 1, 3);  // face, one pixel up and left
    y += 10;
  }

  {
    // Keys read here are dropped and never reach last_key.
    LoopName loop(ed, "help");
    while (ed.rt.keys.INKEY() != rt::key::kEsc) {
    }
  }
  draw_item_frame(ed, kItemHelp, 3);
  g.PUT(1, 30, ed.work_image, rt::PutAction::Pset);
}

}  // namespace zgr
