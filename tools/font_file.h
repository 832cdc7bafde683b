// font_file.h -- the font file zgr.typ: writing its 255 fields, and reading them back by the
// editor's sequential-input rules. Used by zgr-make-font, zgr-glyph-sheet and the data tests.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zgr::tools {

inline constexpr int kFontFields = 255;

// Glyph strings by CP866 code; entry 0 is never written.
using GlyphTable = std::array<std::string, 256>;

// The file: field k (k = 1..255) on line k, CR LF after each; a field holding a comma, or one
// that would lose leading spaces, is written between double quotes. Throws std::invalid_argument
// for a glyph that no field can hold (a double quote inside, over 255 characters).
std::string format_font_file(const GlyphTable& glyphs);

// One field as the editor's INPUT reads it, with how it ended.
struct FontField {
  std::string text;
  bool quoted = false;
};

struct FontReadResult {
  std::vector<FontField> fields;  // the fields read, in order, at most 255
  std::size_t end_offset = 0;     // where reading stopped
  bool ran_out = false;           // the data ended before field 255 was complete
};

// Reads up to 255 fields from the bytes of a font file by the INPUT rules.
FontReadResult read_font_fields(std::string_view data);

// The glyph table a font file gives the editor: entries 1..255 from the fields read.
GlyphTable glyph_table_from(const FontReadResult& read);

}  // namespace zgr::tools
