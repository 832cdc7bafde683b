// Writer and reader of zgr.typ. The reader is the editor's own field reader, so a test can tell
// whether the file the build writes loads as intended.
#include "font_file.h"

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "runtime/input_fields.h"

namespace zgr::tools {
namespace {

constexpr char kCtrlZ = 26;
constexpr std::size_t kFieldLimit = rt::FieldReader::kLongestField;

}  // namespace

std::string format_font_file(const GlyphTable& glyphs) {
  std::string out;
  for (int k = 1; k <= kFontFields; ++k) {
    const std::string& g = glyphs[k];
    // These are refused even in a field that would be quoted, because the quotes are added with no
    // escape for a character inside.
    if (g.find('"') != std::string::npos || g.find('\r') != std::string::npos ||
        g.find('\n') != std::string::npos || g.find(kCtrlZ) != std::string::npos)
      throw std::invalid_argument("glyph " + std::to_string(k) + " holds a character no field can");
    if (g.size() > kFieldLimit)
      throw std::invalid_argument("glyph " + std::to_string(k) + " is longer than 255 characters");
    // An empty glyph still gets its own empty line, since a glyph is found again only by its
    // position among the fields.
    const bool quote = g.find(',') != std::string::npos || (!g.empty() && g.front() == ' ');
    out += quote ? "\"" + g + "\"" : g;
    out += "\r\n";
  }
  return out;
}

FontReadResult read_font_fields(std::string_view data) {
  FontReadResult r;
  rt::FieldReader reader(std::vector<std::uint8_t>(data.begin(), data.end()));
  while (static_cast<int>(r.fields.size()) < kFontFields) {
    std::optional<std::string> field = reader.next();
    if (!field) {
      r.ran_out = true;
      break;
    }
    // last_was_quoted tells of the field just read, so it is asked before the next call of next().
    r.fields.push_back({std::move(*field), reader.last_was_quoted()});
  }
  r.end_offset = reader.offset();
  return r;
}

GlyphTable glyph_table_from(const FontReadResult& read) {
  GlyphTable t;
  // Field 0 lands in entry 1 and field 254 in entry 255, the last one, so the read must hold no
  // more than 255 fields. After a short read the remaining entries stay empty.
  for (std::size_t i = 0; i < read.fields.size(); ++i) t[i + 1] = read.fields[i].text;
  return t;
}

}  // namespace zgr::tools
