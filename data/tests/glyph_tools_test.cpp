// The design-file parser and the tracer: a malformed picture must stop the build, and every
// traced string must redraw its picture exactly with the editor's DRAW.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "glyph_picture.h"
#include "glyph_render.h"
#include "glyph_trace.h"

namespace zgr::tools {
namespace {

// Ten picture rows of width w, with the given pixels drawn as '#'.
std::string picture(int w, std::initializer_list<Pixel> pixels, int from = 0) {
  std::string out;
  for (int y = kTopRow; y <= kBottomRow; ++y) {
    std::string row(w, y == 0 ? '_' : '.');
    for (const Pixel& p : pixels)
      if (p.second == y) row[p.first - from] = '#';
    out += row + "\n";
  }
  return out;
}

TEST(GlyphPictures, ReadsHeaderOptionsAndPixels) {
  const auto glyphs =
      parse_glyph_pictures("; comment\n== Ж from -1\n" + picture(5, {{-1, 0}, {3, -6}}, -1), "t");
  ASSERT_EQ(glyphs.count(0x86), 1u);  // Ж in CP866
  const GlyphPicture& g = glyphs.at(0x86);
  EXPECT_EQ(g.from, -1);
  EXPECT_EQ(g.pixels, (std::set<Pixel>{{-1, 0}, {3, -6}}));
}

TEST(GlyphPictures, RefusesMalformedBlocks) {
  const std::string good = picture(3, {{0, 0}});
  std::string no_base_mark = good;
  no_base_mark.replace(no_base_mark.find("#__"), 3, "#..");
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"stray line", "u6\n"},
      {"picture too short", "== A\n...\n...\n"},
      {"rows of different widths", "== A\n" + good.substr(0, 4) + "....\n" + good.substr(8)},
      {"base row not marked", "== A\n" + no_base_mark},
      {"empty picture", "== A\n" + picture(3, {})},
      {"pixel at the next origin", "== A\n" + picture(5, {{4, 0}})},
      {"unknown option", "== A wide 2\n" + good},
      {"an advance of its own", "== A advance 5\n" + good},
      {"character twice", "== A\n" + good + "== A\n" + good},
      {"no printable code", "== \xe2\x82\xac\n" + good},  // the euro sign is not in CP866
  };
  for (const auto& c : cases)
    EXPECT_THROW(parse_glyph_pictures(c.text, "t"), FontSourceError) << c.name;
}

// Random blobs in the glyph cell: the traced string must draw them and nothing else.
TEST(GlyphTrace, RedrawsRandomPicturesExactly) {
  std::mt19937 rng(20240601);
  for (int round = 0; round < 300; ++round) {
    GlyphPicture g;
    g.from = -static_cast<int>(rng() % 2);
    const int density = 1 + static_cast<int>(rng() % 6);
    for (int y = kTopRow; y <= kBottomRow; ++y)
      for (int x = g.from; x < kAdvance; ++x)
        if (static_cast<int>(rng() % 8) < density) g.pixels.insert({x, y});
    if (g.pixels.empty()) g.pixels.insert({0, 0});
    const std::string s = trace_glyph(g);
    const RenderedGlyph r = render_glyph(s);
    ASSERT_FALSE(r.failure) << s;
    ASSERT_EQ(r.pixels, g.pixels) << "round " << round << ": " << s;
    ASSERT_EQ(r.pen_end, (Pixel{kAdvance, 0})) << s;
    ASSERT_EQ(s.find_first_not_of("udlrefghbn0123456789"), std::string::npos) << s;
  }
}

}  // namespace
}  // namespace zgr::tools
