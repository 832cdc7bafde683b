// zgr-glyph-sheet FONT.typ SHEET.png TEXTS.png [LINES.txt LINES.png] -- pictures of a font file
// for a person to judge: SHEET shows every glyph in a code chart, each on its shaded
// character cell with the point where it leaves the pen; TEXTS shows the editor's own texts laid
// out as the editor lays them out (name box, prompts, choosers, error boxes, help page); LINES
// draws each line of a UTF-8 text file, 10 rows apart, to try out a design. All are drawn
// with the window's pixel shape, 5:6.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "cp866.h"
#include "font_file.h"
#include "glyph_render.h"
#include "png_canvas.h"
#include "text/editor_texts.h"

namespace zgr::tools {
namespace {
using namespace zgr::texts;

// Each screen pixel 5 wide and 6 high: the shape it has in the editor's 4:3 window.
constexpr int kScaleX = 5, kScaleY = 6;

// Code chart: 16 columns (low hex digit) by 14 rows (high digit 2..F).
constexpr int kCellW = 12, kCellH = 13;
constexpr int kOriginInCellX = 3, kOriginInCellY = 9;
constexpr int kMarginX = 8, kMarginY = 11;

struct Screen {
  rt::DisplayMemory memory{};
  rt::Failures failures;
  rt::Graphics g{memory, failures};
  Screen() {
    failures.install([](int number) { std::fprintf(stderr, "DRAW failure %d\n", number); });
  }
};

// A label drawn with the font itself, so a broken digit shows on its own sheet.
void label(Canvas& sheet, const GlyphTable& glyphs, int x, int y, std::string_view text) {
  Screen s;
  draw_text(s.g, glyphs, 10, 20, 0, 1, text);
  sheet.blit(s.memory, 10, 20 - 7, 40, 10, x, y - 7, false);
}

Canvas glyph_chart(const GlyphTable& glyphs) {
  Canvas sheet(kMarginX + 16 * kCellW, kMarginY + 14 * kCellH);
  static const char* const kHex = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i) {
    label(sheet, glyphs, kMarginX + i * kCellW + kOriginInCellX, kMarginY - 2,
          std::string(1, kHex[i]));
    if (i >= 2)
      label(sheet, glyphs, 2, kMarginY + (i - 2) * kCellH + kOriginInCellY,
            std::string(1, kHex[i]));
  }
  for (int code = 0x20; code <= 0xFF; ++code) {
    const int cx = kMarginX + (code % 16) * kCellW;
    const int cy = kMarginY + (code / 16 - 2) * kCellH;
    for (int x = 0; x < kCellW; ++x) sheet.set(cx + x, cy, kGuide);
    for (int y = 0; y < kCellH; ++y) sheet.set(cx, cy + y, kGuide);
    if (code == 32 || glyphs[code].empty()) continue;
    const RenderedGlyph r = render_glyph(glyphs[code]);
    const int ox = cx + kOriginInCellX, oy = cy + kOriginInCellY;
    // The cell text mode blanks for a space: 4 columns, 7 rows above the base row to 2 below.
    for (int y = -7; y <= 2; ++y)
      for (int x = 0; x < 4; ++x) sheet.set(ox + x, oy + y, kCellShade);
    for (const Pixel& p : r.pixels) sheet.set(ox + p.first, oy + p.second, kWhite);
    sheet.set(ox + r.pen_end.first, oy + r.pen_end.second, kPenMark);
  }
  return sheet;
}

// The boxes of the panel and the top corner, each as the editor draws it.
void draw_boxes_screen(Screen& s, const GlyphTable& glyphs) {
  rt::Graphics& g = s.g;
  // Name box: a box like (258,6)-(312,20), the name centred on its column 285, base row 17.
  auto name_box = [&](int left, int top, std::string_view utf8, int shift, std::string_view tail,
                      int tail_x) {
    const std::string name = cp866::from_utf8(utf8);
    g.LINE(left - 1, top - 1, left + 55, top + 15, 3, rt::LineStyle::Box);
    g.LINE(left, top, left + 54, top + 14, 0, rt::LineStyle::FilledBox);
    const int n = static_cast<int>(name.size());
    draw_text(g, glyphs, left + 27 - 2 * n - shift, top + 11, 0, 2, name);
    if (!tail.empty())
      draw_text(g, glyphs, left + tail_x - 258, top + 11, 0, 2, cp866::from_utf8(tail));
  };
  for (int i = 0; i < 7; ++i) {
    name_box(4, 4 + 18 * i, kMenuNames[i], 0, "", 0);
    name_box(66, 4 + 18 * i, kPaintNames[i], 0, "", 0);
  }
  // The prompts and labels after the name has been shifted left.
  name_box(4, 4 + 18 * 7, kMenuNames[2], 12, kYesNo, 289);
  name_box(66, 4 + 18 * 7, kMenuNames[6], 12, kYesNo, 286);
  name_box(4, 4 + 18 * 8, kMenuNames[0], 12, kLabelColon, 284);
  name_box(66, 4 + 18 * 8, kMenuNames[1], 4, kLabelColon, 301);
  // Error boxes, right-aligned to column 312 on base row 8, as they stand in the top corner.
  for (std::size_t i = 0; i < kErrorMessages.size(); ++i) {
    const std::string text = cp866::from_utf8(kErrorMessages[i]) + cp866::from_utf8(kErrorSuffix);
    const int top = 12 * static_cast<int>(i) + 26;
    const int l = static_cast<int>(text.size());
    g.LINE(308 - 4 * l, top, 319, top + 9, 1, rt::LineStyle::FilledBox);
    draw_text(g, glyphs, 312 - 4 * l, top + 8, 0, 3, text);
  }
  // The two choosers share the corner box (274,0)-(319,9); here they stand side by side.
  g.LINE(274, 0, 319, 9, 1, rt::LineStyle::FilledBox);
  draw_text(g, glyphs, 276, 8, 0, 3, cp866::from_utf8(kColourQuestion));
  g.LINE(226, 0, 271, 9, 1, rt::LineStyle::FilledBox);
  draw_text(g, glyphs, 230, 8, 0, 3, cp866::from_utf8(kStepQuestion));
  // The credit line as start-up draws it, centred on column 160.
  const std::string credit = cp866::from_utf8(kCreditLine);
  draw_text(g, glyphs, 160 - 2 * static_cast<int>(credit.size()), 187, 0, 3, credit);
  // A file name being typed, with the caret after it.
  const std::string typed = "picture.zgr";
  for (std::size_t i = 0; i < typed.size(); ++i) {
    g.PSET(206 + 4 * static_cast<int>(i), 17, 0);
    g.DRAW("c3");
    g.DRAW(glyphs[static_cast<unsigned char>(typed[i])]);
  }
  g.PSET(206 + 4 * static_cast<int>(typed.size()), 17, 0);
  g.DRAW("c3");
  g.DRAW(glyphs['_']);
}

// The help page as the editor shows it: shadow pass, then face pass.
void draw_help_screen(Screen& s, const GlyphTable& glyphs) {
  rt::Graphics& g = s.g;
  g.LINE(1, 30, 319, 199, 3, rt::LineStyle::Box);
  g.LINE(2, 31, 318, 198, 2, rt::LineStyle::FilledBox);
  int y = 50;
  for (std::string_view utf8 : kHelpLines) {
    if (utf8 == "/") break;
    const std::string line = cp866::from_utf8(utf8);
    for (int pass = 0; pass < 2; ++pass) {
      const int x = pass == 0 ? 30 : 29, base = pass == 0 ? y : y - 1;
      g.PSET(x, base, 2);
      for (char ch : line) {
        const auto code = static_cast<unsigned char>(ch);
        if (ch == '/') {
          g.PSET(x + 150, base, 2);
          continue;
        }
        g.DRAW(pass == 0 ? "c0" : "c3");
        g.DRAW(code == 32 ? std::string_view("br4") : std::string_view(glyphs[code]));
      }
    }
    y += 10;
  }
}

Canvas texts_sheet(const GlyphTable& glyphs) {
  Canvas sheet(320, 400);
  Screen boxes, help;
  draw_boxes_screen(boxes, glyphs);
  draw_help_screen(help, glyphs);
  sheet.blit(boxes.memory, 0, 0, 320, 200, 0, 0, true);
  sheet.blit(help.memory, 0, 0, 320, 200, 0, 200, true);
  return sheet;
}

Canvas lines_sheet(const GlyphTable& glyphs, std::string_view utf8) {
  Canvas sheet(320, 200);
  Screen s;
  int y = 10;
  std::size_t start = 0;
  while (start < utf8.size() && y < 200) {
    std::size_t end = utf8.find('\n', start);
    if (end == std::string_view::npos) end = utf8.size();
    draw_text(s.g, glyphs, 4, y, 0, 3, cp866::from_utf8(utf8.substr(start, end - start)));
    start = end + 1;
    y += 10;
  }
  sheet.blit(s.memory, 0, 0, 320, 200, 0, 0, true);
  return sheet;
}

std::string read_all(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream data;
  data << in.rdbuf();
  return data.str();
}

}  // namespace
}  // namespace zgr::tools

int main(int argc, char** argv) {
  using namespace zgr::tools;
  if (argc != 4 && argc != 6) {
    std::fprintf(stderr,
                 "usage: zgr-glyph-sheet FONT.typ SHEET.png TEXTS.png [LINES.txt LINES.png]\n");
    return 2;
  }
  if (!std::ifstream(argv[1])) {
    std::fprintf(stderr, "zgr-glyph-sheet: cannot read %s\n", argv[1]);
    return 1;
  }
  const GlyphTable glyphs = glyph_table_from(read_font_fields(read_all(argv[1])));
  if (!glyph_chart(glyphs).write_png(argv[2], kScaleX, kScaleY, true) ||
      !texts_sheet(glyphs).write_png(argv[3], kScaleX, kScaleY, false) ||
      (argc == 6 &&
       !lines_sheet(glyphs, read_all(argv[4])).write_png(argv[5], kScaleX, kScaleY, false))) {
    std::fprintf(stderr, "zgr-glyph-sheet: cannot write the sheets\n");
    return 1;
  }
  return 0;
}
