// Checks of the generated font file zgr.typ: its fields load as the editor reads them, it covers
// every character the editor and its users need, its glyphs use only plain pen moves and stay
// in their cells, and the editor's own texts fit the boxes they are drawn in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "cp866.h"
#include "data_files.h"
#include "font_file.h"
#include "font_source.h"
#include "glyph_render.h"
#include "text/editor_texts.h"

namespace zgr::tools {
namespace {
using namespace zgr::texts;

using test::font_file_path;
using test::read_file;

const std::string& font_bytes() {
  static const std::string bytes = read_file(font_file_path());
  return bytes;
}

const GlyphTable& glyphs() {
  static const GlyphTable table = glyph_table_from(read_font_fields(font_bytes()));
  return table;
}

std::string code_name(int code) {
  return std::to_string(code) + " '" + cp866::to_utf8(std::string(1, static_cast<char>(code))) +
         "'";
}

// Every text drawn inside the boxes on rows 0..9: the two choosers and the error messages.
std::vector<std::string> box_texts() {
  std::vector<std::string> out = {cp866::from_utf8(kColourQuestion),
                                  cp866::from_utf8(kStepQuestion)};
  for (std::string_view m : kErrorMessages)
    out.push_back(cp866::from_utf8(m) + cp866::from_utf8(kErrorSuffix));
  return out;
}

std::vector<std::string> all_editor_texts() {
  std::vector<std::string> out = box_texts();
  for (std::string_view t : kMenuNames) out.push_back(cp866::from_utf8(t));
  for (std::string_view t : kPaintNames) out.push_back(cp866::from_utf8(t));
  for (std::string_view t : kHelpLines) out.push_back(cp866::from_utf8(t));
  for (std::string_view t : kStatusModes) out.push_back(cp866::from_utf8(t));
  for (std::string_view t :
       {kStatusPenUp, kStatusPenDown, kStatusStep, kStatusBank, kStatusUnsaved})
    out.push_back(cp866::from_utf8(t));
  for (std::string_view t : {kYesNo, kLabelColon, kCaret, kCreditLine})
    out.push_back(cp866::from_utf8(t));
  return out;
}

TEST(FontFile, HoldsExactly255FieldsOneALine) {
  const std::string& bytes = font_bytes();
  const FontReadResult r = read_font_fields(bytes);
  ASSERT_EQ(r.fields.size(), 255u);
  EXPECT_FALSE(r.ran_out);
  EXPECT_EQ(r.end_offset, bytes.size()) << "bytes after field 255";
  // 255 lines, each ending in CR LF, with no other CR or LF: one field a line.
  std::size_t lines = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at byte " << i;
      ++lines;
    } else if (bytes[i] == '\r') {
      ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare CR at byte " << i;
    }
  }
  EXPECT_EQ(lines, 255u);
  for (std::size_t k = 0; k < r.fields.size(); ++k) {
    const bool has_comma = r.fields[k].text.find(',') != std::string::npos;
    EXPECT_EQ(r.fields[k].quoted, has_comma) << "field " << k + 1;
  }
}

TEST(FontFile, IsWhatTheDesignFilesGive) {
  const BuiltFont font = build_font(test::font_design_files());
  EXPECT_EQ(format_font_file(font.glyphs), font_bytes());
}

TEST(FontFile, CoversTheCharactersTextsAndUsersNeed) {
  std::set<int> needed;
  for (int c = 33; c <= 175; ++c) needed.insert(c);   // ASCII, 127 for the file-name field, А..п
  for (int c = 224; c <= 255; ++c) needed.insert(c);  // р..я, Ё ё, the rest; № on the layout
  for (const std::string& text : all_editor_texts())
    for (unsigned char c : text)
      if (c > 32) needed.insert(c);
  for (int c : needed) EXPECT_FALSE(glyphs()[c].empty()) << "no glyph for " << code_name(c);
}

// Only U D L R E F G H with a length, M x,y, and the prefixes B and N.
bool uses_only_pen_moves(const std::string& s) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t start = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    return i > start;
  };
  auto coordinate = [&] {
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    return digits();
  };
  while (i < s.size()) {
    while (i < s.size() && (std::toupper(s[i]) == 'B' || std::toupper(s[i]) == 'N')) ++i;
    if (i == s.size()) return false;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i++])));
    if (std::string_view("UDLREFGH").find(c) != std::string_view::npos) {
      digits();
    } else if (c == 'M') {
      if (!coordinate() || i >= s.size() || s[i++] != ',' || !coordinate()) return false;
    } else {
      return false;
    }
  }
  return true;
}

TEST(FontFile, GlyphsUseOnlyPenMoves) {
  for (int c = 1; c <= 255; ++c) {
    if (glyphs()[c].empty()) continue;
    EXPECT_TRUE(uses_only_pen_moves(glyphs()[c])) << code_name(c) << ": " << glyphs()[c];
  }
}

// Codes typed with one pixel of room before them may draw one column left of their origin.
bool has_room_before(int code) {
  return code == 132 || code == 134 || code == 148 || code == 164 || code == 228;
}
int room_after(int code) {
  for (int c : {152, 153, 158, 166, 232, 233, 238})
    if (code == c) return 2;
  for (int c : {134, 148, 155, 228, 235})
    if (code == c) return 1;
  return 0;
}

TEST(FontFile, GlyphsStayInTheirCellsAndEndAtTheNextOrigin) {
  for (int c = 33; c <= 255; ++c) {
    if (glyphs()[c].empty()) continue;
    const RenderedGlyph r = render_glyph(glyphs()[c]);
    EXPECT_FALSE(r.failure) << code_name(c);
    // Every layout counts 4 pixels a character, the wide letters included.
    EXPECT_EQ(r.pen_end, (Pixel{4, 0})) << code_name(c) << " does not advance 4 pixels";
    for (const Pixel& p : r.pixels) {
      EXPECT_GE(p.second, -7) << code_name(c);
      EXPECT_LE(p.second, 2) << code_name(c);
      EXPECT_GE(p.first, has_room_before(c) ? -1 : 0) << code_name(c);
      EXPECT_LT(p.first, r.pen_end.first) << code_name(c) << " reaches the next character";
    }
  }
}

// Typed with step 4, each character with the room text mode gives it never overlaps the next.
TEST(FontFile, TypedCharactersNeverOverlapWithStep4) {
  for (int c = 33; c <= 255; ++c) {
    if (glyphs()[c].empty()) continue;
    for (const Pixel& p : render_glyph(glyphs()[c]).pixels)
      EXPECT_LT(p.first, 4 + room_after(c)) << code_name(c);
  }
}

// The file-name field erases a character by drawing it again in black, 4 pixels from its
// neighbours: the characters it accepts, and its caret, must keep to columns 0..3.
TEST(FontFile, FileNameCharactersKeepToTheirFourColumns) {
  for (int c = 33; c <= 128; ++c)
    for (const Pixel& p : render_glyph(glyphs()[c]).pixels) {
      EXPECT_GE(p.first, 0) << code_name(c);
      EXPECT_LE(p.first, 3) << code_name(c);
    }
}

TEST(FontFile, BoxTextGlyphsReachAtMostOneRowBelowTheBase) {
  std::set<unsigned char> used;
  for (const std::string& text : box_texts()) used.insert(text.begin(), text.end());
  for (unsigned char c : used) {
    if (c <= 32) continue;
    for (const Pixel& p : render_glyph(glyphs()[c]).pixels)
      EXPECT_LE(p.second, 1) << code_name(c) << " is used on base row 8 of a box";
  }
}

// Pixels a text leaves in colour 3 on an empty screen, drawn as the editor draws it.
std::set<Pixel> text_pixels(int x, int y, const std::string& cp866_text) {
  rt::DisplayMemory screen{};
  rt::Failures failures;
  failures.install([](int number) { ADD_FAILURE() << "DRAW failure " << number; });
  rt::Graphics g(screen, failures);
  draw_text(g, glyphs(), x, y, 0, 3, cp866_text);
  std::set<Pixel> out;
  for (int py = 0; py < rt::kScreenHeight; ++py)
    for (int px = 0; px < rt::kScreenWidth; ++px)
      if (g.POINT(px, py) == 3) out.insert({px, py});
  return out;
}

struct Box {
  int left, top, right, bottom;
};

void expect_inside(const std::set<Pixel>& pixels, Box b, const std::string& what) {
  ASSERT_FALSE(pixels.empty()) << what << " draws nothing";
  for (const Pixel& p : pixels) {
    EXPECT_TRUE(p.first >= b.left && p.first <= b.right && p.second >= b.top &&
                p.second <= b.bottom)
        << what << " has a pixel at (" << p.first << "," << p.second << ")";
  }
}

int rightmost(const std::set<Pixel>& pixels) {
  int r = -1000;
  for (const Pixel& p : pixels) r = std::max(r, p.first);
  return r;
}
int leftmost(const std::set<Pixel>& pixels) {
  int l = 1000;
  for (const Pixel& p : pixels) l = std::min(l, p.first);
  return l;
}

TEST(EditorTexts, ErrorMessagesFitTheirBoxes) {
  for (std::string_view m : kErrorMessages) {
    const std::string text = cp866::from_utf8(m) + cp866::from_utf8(kErrorSuffix);
    const int l = static_cast<int>(text.size());
    // Right-aligned by 4 pixels a character, the message ends before column 312.
    expect_inside(text_pixels(312 - 4 * l, 8, text), {308 - 4 * l + 1, 0, 311, 9}, std::string(m));
  }
}

TEST(EditorTexts, ChooserQuestionsFitTheirBox) {
  expect_inside(text_pixels(276, 8, cp866::from_utf8(kColourQuestion)), {275, 0, 319, 9}, "colour");
  expect_inside(text_pixels(278, 8, cp866::from_utf8(kStepQuestion)), {275, 0, 319, 9}, "step");
}

TEST(EditorTexts, ItemNamesFitTheNameBox) {
  for (const auto* names : {&kMenuNames, &kPaintNames}) {
    for (std::string_view n : *names) {
      const std::string name = cp866::from_utf8(n);
      expect_inside(text_pixels(285 - 2 * static_cast<int>(name.size()), 17, name),
                    {258, 6, 312, 20}, std::string(n));
    }
  }
}

// After the name slides left, the prompt or the colon stands right of it, inside the box.
TEST(EditorTexts, PromptsAndLabelsStandClearOfTheShiftedName) {
  const struct {
    int item, shift;
    std::string_view tail;
    int tail_x;
  } cases[] = {{3, 12, kYesNo, 289},
               {7, 12, kYesNo, 286},
               {1, 12, kLabelColon, 284},
               {2, 4, kLabelColon, 301}};
  for (const auto& c : cases) {
    const std::string name = cp866::from_utf8(kMenuNames[c.item - 1]);
    const auto name_px = text_pixels(285 - 2 * static_cast<int>(name.size()) - c.shift, 17, name);
    const auto tail_px = text_pixels(c.tail_x, 17, cp866::from_utf8(c.tail));
    expect_inside(name_px, {258, 6, 312, 20}, std::string(kMenuNames[c.item - 1]));
    expect_inside(tail_px, {258, 6, 312, 20}, std::string(c.tail));
    EXPECT_LT(rightmost(name_px), leftmost(tail_px)) << kMenuNames[c.item - 1];
  }
}

TEST(EditorTexts, HelpLinesFitThePageAndTheirColumns) {
  for (std::string_view line : kHelpLines) {
    if (line == "/") break;  // the end of the text
    const std::string text = cp866::from_utf8(line);
    const std::size_t slash = text.find('/');
    const auto left = text_pixels(29, 100, text.substr(0, slash));
    if (!left.empty()) expect_inside(left, {2, 31, 317, 198}, std::string(line));
    if (!left.empty() && slash != std::string::npos) {
      EXPECT_LT(rightmost(left), 178) << line << " runs into the right column";
    }
    if (slash != std::string::npos)
      expect_inside(text_pixels(179, 100, text.substr(slash + 1)), {179, 31, 317, 198},
                    std::string(line));
  }
}

TEST(EditorTexts, CreditLineFitsTheScreen) {
  const std::string credit = cp866::from_utf8(kCreditLine);
  expect_inside(text_pixels(160 - 2 * static_cast<int>(credit.size()), 187, credit),
                {0, 180, 319, 189}, "credit line");
}

}  // namespace
}  // namespace zgr::tools
