#include "font_source.h"

#include <fstream>
#include <sstream>

#include "glyph_render.h"
#include "glyph_trace.h"

namespace zgr::tools {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FontSourceError(path + ": cannot read");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

BuiltFont build_font(const std::vector<std::string>& design_files) {
  BuiltFont font;
  for (const std::string& path : design_files)
    merge_glyph_pictures(font.pictures, parse_glyph_pictures(read_file(path), path));
  // The space is never drawn from the table (texts turn it into a pen move), but a pen move is
  // what it would have to be; the no-break space is typed as a character and moves the same.
  font.glyphs[32] = "br4";
  font.glyphs[255] = "br4";
  for (const auto& [code, picture] : font.pictures) {
    const std::string s = trace_glyph(picture);
    const RenderedGlyph r = render_glyph(s);
    if (r.failure || r.pixels != picture.pixels || r.pen_end != Pixel{kAdvance, 0})
      throw FontSourceError(picture.source + ": traced string \"" + s +
                            "\" does not redraw the picture");
    if (s.size() > 255) throw FontSourceError(picture.source + ": draw string too long");
    font.glyphs[code] = s;
  }
  return font;
}

}  // namespace zgr::tools
