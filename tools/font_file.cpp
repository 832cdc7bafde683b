// Writer and reader of zgr.typ. The reader follows the sequential-input rules field by field, so
// that a test can tell whether the file the build writes loads as intended.
#include "font_file.h"

#include <stdexcept>

namespace zgr::tools {
namespace {

constexpr char kCtrlZ = 26;
constexpr std::size_t kFieldLimit = 255;

}  // namespace

std::string format_font_file(const GlyphTable& glyphs) {
  std::string out;
  for (int k = 1; k <= kFontFields; ++k) {
    const std::string& g = glyphs[k];
    if (g.find('"') != std::string::npos || g.find('\r') != std::string::npos ||
        g.find('\n') != std::string::npos || g.find(kCtrlZ) != std::string::npos)
      throw std::invalid_argument("glyph " + std::to_string(k) + " holds a character no field can");
    if (g.size() > kFieldLimit)
      throw std::invalid_argument("glyph " + std::to_string(k) + " is longer than 255 characters");
    const bool quote = g.find(',') != std::string::npos || (!g.empty() && g.front() == ' ');
    out += quote ? "\"" + g + "\"" : g;
    out += "\r\n";
  }
  return out;
}

FontReadResult read_font_fields(std::string_view data) {
  FontReadResult r;
  std::size_t pos = 0;
  auto at_end = [&] { return pos >= data.size() || data[pos] == kCtrlZ; };
  // A line end: CR with the LFs after it, or LF with one CR or LF after it and the LFs after that.
  auto line_end = [&] {
    if (data[pos] == '\r') {
      ++pos;
    } else {
      ++pos;
      if (!at_end() && (data[pos] == '\r' || data[pos] == '\n')) ++pos;
    }
    while (!at_end() && data[pos] == '\n') ++pos;
  };
  while (static_cast<int>(r.fields.size()) < kFontFields) {
    while (!at_end() && data[pos] == ' ') ++pos;
    if (at_end()) {
      r.ran_out = true;
      break;
    }
    FontField f;
    bool terminated = false;
    if (data[pos] == '"') {
      f.quoted = true;
      ++pos;
      while (!at_end() && data[pos] != '"' && f.text.size() < kFieldLimit) f.text += data[pos++];
      if (!at_end() && data[pos] == '"') {
        ++pos;
        while (!at_end() && (data[pos] == ' ' || data[pos] == '\t')) ++pos;
        if (at_end()) {
          terminated = false;
        } else if (data[pos] == ',') {
          ++pos;
          terminated = true;
        } else if (data[pos] == '\r' || data[pos] == '\n') {
          line_end();
          terminated = true;
        } else {
          terminated = true;  // another character starts the next field
        }
      } else {
        terminated = !at_end();  // the 255-character limit cut the field
      }
    } else {
      while (!at_end() && data[pos] != ',' && data[pos] != '\r' && data[pos] != '\n' &&
             f.text.size() < kFieldLimit)
        f.text += data[pos++];
      if (at_end()) {
        terminated = false;
      } else if (data[pos] == ',') {
        ++pos;
        terminated = true;
      } else if (data[pos] == '\r' || data[pos] == '\n') {
        line_end();
        terminated = true;
      } else {
        terminated = true;  // cut at 255 characters; the rest is the next field
      }
    }
    if (!terminated) {
      r.ran_out = true;
      break;
    }
    r.fields.push_back(std::move(f));
  }
  r.end_offset = pos;
  return r;
}

GlyphTable glyph_table_from(const FontReadResult& read) {
  GlyphTable t;
  for (std::size_t i = 0; i < read.fields.size(); ++i) t[i + 1] = read.fields[i].text;
  return t;
}

}  // namespace zgr::tools
