// The font file reader and writer: the reader must follow the editor's input rules, since the
// data tests judge zgr.typ through it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font_file.h"

namespace zgr::tools {
namespace {

// Keeps only the text of each field, so the comparisons below do not check the quoted flag.
std::vector<std::string> texts(const FontReadResult& r) {
  std::vector<std::string> out;
  for (const FontField& f : r.fields) out.push_back(f.text);
  return out;
}

struct ReadCase {
  const char* name;
  std::string data;
  std::vector<std::string> fields;
  // True in each row of the table, since a few short lines run out long before the 255 fields the
  // reader looks for.
  bool ran_out;
};

TEST(FontFieldReader, FollowsTheInputRules) {
  const ReadCase cases[] = {
      {"one field a line", "u6\r\nr2\r\n", {"u6", "r2"}, true},
      {"empty line is an empty field", "u6\r\n\r\nr2\r\n", {"u6", "", "r2"}, true},
      {"comma splits an unquoted field", "bm1,2\r\n", {"bm1", "2"}, true},
      {"quotes keep the comma", "\"bm1,2\"\r\nr\r\n", {"bm1,2", "r"}, true},
      {"leading spaces skipped, trailing kept", "  u6  \r\n", {"u6  "}, true},
      {"tabs are not skipped", "\tu6\r\n", {"\tu6"}, true},
      {"spaces only give an empty field", "   \r\nr\r\n", {"", "r"}, true},
      {"bare LF ends a line", "u\nd\n", {"u", "d"}, true},
      {"LF CR is one line end", "u\n\rd\n", {"u", "d"}, true},
      {"CR with many LFs is one line end", "u\r\n\n\nd\r\n", {"u", "d"}, true},
      {"last field without a line end is lost", "u\r\nd", {"u"}, true},
      {"Ctrl-Z ends the data",
       "u\r\n\x1a"
       "d\r\n",
       {"u"},
       true},
      {"characters after a closing quote start a field", "\"u\"d\r\n", {"u", "d"}, true},
  };
  for (const ReadCase& c : cases) {
    const FontReadResult r = read_font_fields(c.data);
    EXPECT_EQ(texts(r), c.fields) << c.name;
    EXPECT_EQ(r.ran_out, c.ran_out) << c.name;
  }
}

// The excess is not dropped but starts the next field: 300 characters give 255 and then 45. The
// closing CR LF matters, as a last field without a line end is lost.
TEST(FontFieldReader, CutsAFieldAt255Characters) {
  const std::string long_field(300, 'r');
  const FontReadResult r = read_font_fields(long_field + "\r\n");
  ASSERT_EQ(r.fields.size(), 2u);
  EXPECT_EQ(r.fields[0].text.size(), 255u);
  EXPECT_EQ(r.fields[1].text.size(), 45u);
}

// Each line is 3 bytes, so the reader stops at byte 765, just past the line end of field 255, and
// leaves the other 45 lines unread.
TEST(FontFieldReader, StopsAfterField255) {
  std::string data;
  for (int i = 0; i < 300; ++i) data += "r\r\n";
  const FontReadResult r = read_font_fields(data);
  EXPECT_EQ(r.fields.size(), 255u);
  EXPECT_FALSE(r.ran_out);
  EXPECT_EQ(r.end_offset, 255u * 3);
}

// Field k holds the glyph of code k, and codes without a glyph still take an empty line; otherwise
// later glyphs would shift to wrong codes.
TEST(FontFileWriter, WritesFieldsThatReadBackAsWritten) {
  GlyphTable glyphs;
  glyphs[1] = "u6r2";
  glyphs[44] = "bm+1,-2u";  // a comma must be quoted
  glyphs[45] = " r";        // so must a leading space
  glyphs[255] = "d";
  const std::string file = format_font_file(glyphs);
  EXPECT_EQ(file.substr(0, 6), "u6r2\r\n");
  // The line ends on both sides show that the quotes enclose the whole field.
  EXPECT_NE(file.find("\r\n\"bm+1,-2u\"\r\n"), std::string::npos);
  const FontReadResult r = read_font_fields(file);
  ASSERT_EQ(r.fields.size(), 255u);
  EXPECT_EQ(r.end_offset, file.size());
  EXPECT_EQ(glyph_table_from(r), glyphs);
}

// A quote would close the field early, a line end would split it, and 256 characters are one over
// the reader's limit. The sizes 3, 4 and 256 tell the cases apart in a failure message.
TEST(FontFileWriter, RefusesGlyphsNoFieldCanHold) {
  for (const std::string& bad :
       {std::string("u\"d"), std::string("u\r\nd"), std::string(256, 'u')}) {
    GlyphTable glyphs;
    glyphs[65] = bad;
    EXPECT_THROW(format_font_file(glyphs), std::invalid_argument) << bad.size();
  }
}

}  // namespace
}  // namespace zgr::tools
