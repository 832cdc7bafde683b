// font_source.h -- the whole font as the build makes it: the design files read, every glyph
// traced, checked against its picture with the editor's DRAW, and laid out as zgr.typ fields.
// Used by zgr-make-font and the data tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "font_file.h"
#include "glyph_picture.h"

namespace zgr::tools {

struct BuiltFont {
  std::map<std::uint8_t, GlyphPicture> pictures;
  GlyphTable glyphs;  // the draw strings, by code
};

// Reads the design files, traces each glyph and checks that DRAW reproduces its picture and
// 4-pixel advance exactly. Throws FontSourceError naming the glyph on any failure.
BuiltFont build_font(const std::vector<std::string>& design_files);

}  // namespace zgr::tools
