// The vector font: loading zgr.typ by its field rules and drawing texts with draw_text.
#include "text/font.h"

#include "core/data_files.h"
#include "script_fixture.h"

namespace zgr::testing {
namespace {

// Checks how load_font fills ed.glyph_table from zgr.typ and how draw_text turns that table into
// pixels and pen moves. The load tests write a font file, load it, then compare table entries with
// the failure numbers the installed handler gathered in `failures`. The drawing tests set glyphs
// directly, or leave them empty, and read the result back from runtime.screen and the pen
// position.
class FontTest : public ::testing::Test {
 protected:
  FontTest() {
    // With no data directories, only the current directory can supply zgr.typ, so a test that
    // removes it there gets a real miss.
    ed.data_dirs.clear();
    // The handler records the number and returns, so a single load can report many failures, in
    // order.
    runtime.failures.install([this](int number) { failures.push_back(number); });
  }
  void load(std::string_view file_bytes) {
    write_bytes("zgr.typ", file_bytes);
    load_font(ed);
  }

  ScratchDir dir;
  // Declaration order matters: runtime is built on backend and ed on runtime.
  rt::HeadlessBackend backend;
  rt::Runtime runtime{backend};
  Editor ed{runtime};
  std::vector<int> failures;
};

// 255 lines "g<k>" (with k its code) unless `line` says otherwise; CR LF after each.
std::string font_lines(const std::function<std::string(int)>& line = {}) {
  std::string text;
  for (int k = 1; k <= 255; ++k) text += (line ? line(k) : "g" + std::to_string(k)) + "\r\n";
  return text;
}

TEST_F(FontTest, FieldKIsTheGlyphOfCodeK) {
  load(font_lines());
  EXPECT_TRUE(failures.empty());
  // The first field goes to code 1, so no field ever fills entry 0.
  EXPECT_TRUE(ed.glyph_table[0].empty());
  for (int k = 1; k <= 255; ++k) ASSERT_EQ(ed.glyph_table[k], "g" + std::to_string(k));
}

TEST_F(FontTest, QuotedGlyphKeepsItsCommaAndUnquotedOneSplits) {
  load(font_lines([](int k) {
    if (k == 65) return std::string("\"bm+1,-2r3\"");
    return "g" + std::to_string(k);
  }));
  EXPECT_EQ(ed.glyph_table[65], "bm+1,-2r3");
  EXPECT_TRUE(failures.empty());

  load(font_lines([](int k) {
    if (k == 65) return std::string("bm+1,-2r3");
    return "g" + std::to_string(k);
  }));
  EXPECT_EQ(ed.glyph_table[65], "bm+1");
  EXPECT_EQ(ed.glyph_table[66], "-2r3");
  EXPECT_EQ(ed.glyph_table[67], "g66") << "every later glyph moves up by one code";
  EXPECT_EQ(ed.glyph_table[255], "g254");
}

TEST_F(FontTest, ExtraLinesHaveNoEffectAndBlankLinesAreEmptyGlyphs) {
  load(font_lines([](int k) {
         if (k == 70) return std::string("    ");
         if (k == 71) return std::string();
         return "g" + std::to_string(k);
       }) +
       "extra\r\nmore\r\n");
  EXPECT_TRUE(failures.empty());
  EXPECT_TRUE(ed.glyph_table[70].empty());
  EXPECT_TRUE(ed.glyph_table[71].empty());
  EXPECT_EQ(ed.glyph_table[72], "g72");
  EXPECT_EQ(ed.glyph_table[255], "g255");
}

TEST_F(FontTest, NoLineEndAfterTheLastFieldLeavesItEmptyWithOneReport) {
  std::string text = font_lines();
  // Drops the final CR LF, so "g255" runs into the end of the file.
  text.resize(text.size() - 2);
  load(text);
  EXPECT_EQ(failures, std::vector<int>{rt::failure::kInputPastEnd});
  EXPECT_TRUE(ed.glyph_table[255].empty());
  EXPECT_EQ(ed.glyph_table[254], "g254");
}

TEST_F(FontTest, CtrlZEndsTheData) {
  load(font_lines() + "\x1A");
  EXPECT_TRUE(failures.empty()) << "accepted right after the last line end";

  std::string text = font_lines();
  text.insert(text.find("g200"), "\x1A");
  // The first load filled entry 200; clearing the table keeps that old value out of the check
  // below.
  ed.glyph_table = {};
  failures.clear();
  load(text);
  // Fields 200 to 255 lie behind the Ctrl+Z, and each read reports once: 255 - 200 + 1 = 56.
  EXPECT_EQ(failures, std::vector<int>(56, rt::failure::kInputPastEnd));
  EXPECT_EQ(ed.glyph_table[199], "g199");
  EXPECT_TRUE(ed.glyph_table[200].empty());
}

TEST_F(FontTest, MissingFileFailsTheOpenAndEveryRead) {
  std::filesystem::remove("zgr.typ");
  load_font(ed);
  // One failed open plus 255 failed reads: loading goes on after the open fails.
  ASSERT_EQ(failures.size(), 256u);
  EXPECT_EQ(failures[0], rt::failure::kFileNotFound);
  EXPECT_EQ(std::count(failures.begin(), failures.end(), rt::failure::kBadFileNumber), 255);
}

TEST_F(FontTest, FileBesideTheExecutableIsUsedWhenTheCurrentDirectoryHasNone) {
  const fs::path beside = dir.path() / "bin";
  fs::create_directory(beside);
  write_bytes(beside / "zgr.typ", font_lines());
  // "nowhere" is never created, so the search must pass over a missing directory to reach the
  // next.
  ed.data_dirs = {(dir.path() / "nowhere").string(), beside.string()};
  load_font(ed);
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(ed.glyph_table[90], "g90");
  // The current directory's own file comes first.
  write_bytes("zgr.typ", font_lines([](int k) { return "h" + std::to_string(k); }));
  load_font(ed);
  EXPECT_EQ(ed.glyph_table[90], "h90");
}

TEST_F(FontTest, DrawTextPlotsTheStartPixelAndAdvancesFourForEachSpace) {
  for (int code = 33; code < 256; ++code) ed.glyph_table[code] = test_glyph(code);
  ed.glyph_table[32] = "u5";  // never drawn: a space is a pen move
  ed.glyph_table[9] = "u5";
  // Pen x by character: space 100 to 104, A to 108, space to 112, tab to 116, B to 120. The tab
  // moves the pen as a space does.
  draw_text(ed, 100, 50, 1, 2, " A \tB");
  const rt::DisplayMemory& s = runtime.screen;
  EXPECT_EQ(rt::read_pixel(s, 100, 50), 1) << "start pixel, not covered by a space";
  EXPECT_EQ(read_strokes(s, 104, 50, 1, 2), std::vector<int>{stroke_height('A')});
  EXPECT_EQ(read_strokes(s, 116, 50, 1, 2), std::vector<int>{stroke_height('B')});
  // A drawn "u5" would have coloured row 49 at these columns.
  for (int x : {108, 112}) EXPECT_EQ(rt::read_pixel(s, x, 49), 0) << x;
  EXPECT_EQ(runtime.gfx.pen_x(), 120);
  EXPECT_EQ(runtime.gfx.pen_y(), 50);
}

TEST_F(FontTest, EmptyGlyphDrawsNothingAndLeavesThePen) {
  // No font is loaded here, so only the start pixel may differ from a blank screen.
  draw_text(ed, 10, 20, 3, 2, "abc");
  rt::DisplayMemory want{};
  rt::write_pixel(want, 10, 20, 3);
  EXPECT_EQ(runtime.screen, want);
  EXPECT_EQ(runtime.gfx.pen_x(), 10);
}

TEST_F(FontTest, BrokenGlyphIsReportedAndTheTextGoesOnWithTheNextCharacter) {
  for (int code = 33; code < 256; ++code) ed.glyph_table[code] = test_glyph(code);
  ed.glyph_table['B'] = "nu1br2z";  // the rest after "z" is lost, "br2" was done
  draw_text(ed, 100, 50, 0, 3, "ABC");
  EXPECT_EQ(failures, std::vector<int>{rt::failure::kBadArgument});
  // A moves the pen from 100 to 104 and B's "br2" to 106; a whole test glyph would have left it at
  // 108.
  EXPECT_EQ(read_strokes(runtime.screen, 106, 50, 1, 3), std::vector<int>{stroke_height('C')})
      << "C follows where B's pen stopped";
}

}  // namespace
}  // namespace zgr::testing
