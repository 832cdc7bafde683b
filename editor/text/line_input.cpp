#include "text/line_input.h"

#include <cstdint>

#include "core/panel_layout.h"
#include "runtime/key_texts.h"

namespace zgr {

namespace {

constexpr int kBaseRow = panel::kTextRow;
// A character is taken only while its place starts left of this column.
constexpr int kLimitColumn = 308;
constexpr std::uint8_t kCaret = '_';

// Places the pen at (x, 17) with a colour-0 point and draws one glyph there. Drawing a glyph
// in colour 0 on the black field erases it.
void draw_glyph(Editor& ed, int x, std::uint8_t code, int colour) {
  ed.gfx.PSET(x, kBaseRow, 0);
  ed.gfx.DRAW(colour == 0 ? "c0" : "c3");
  ed.gfx.DRAW(ed.glyph_table[code]);
}

}  // namespace

std::string read_text_line(Editor& ed, int x0) {
  LoopName loop(ed, "input");
  std::string& key = ed.state.last_key;
  std::string text;
  auto place = [&] { return x0 + 4 * static_cast<int>(text.size()); };

  draw_glyph(ed, place(), kCaret, 3);
  for (;;) {
    ed.wait_key();
    // Code 0 for an extended key, so it is never taken.
    const auto code = static_cast<std::uint8_t>(key[0]);
    if (code > 32 && code < 129 && place() < kLimitColumn) {
      draw_glyph(ed, place(), kCaret, 0);
      draw_glyph(ed, place(), code, 3);
      text.push_back(static_cast<char>(code));
      draw_glyph(ed, place(), kCaret, 3);
    }
    if (key == rt::key::kBackspace && !text.empty()) {
      draw_glyph(ed, place(), kCaret, 0);
      const auto last = static_cast<std::uint8_t>(text.back());
      text.pop_back();
      draw_glyph(ed, place(), last, 0);
      draw_glyph(ed, place(), kCaret, 3);
    }
    if (key == rt::key::kEsc) {
      key.clear();
      return {};
    }
    if (key == rt::key::kEnter) {
      key.clear();
      return text;
    }
  }
}

}  // namespace zgr
