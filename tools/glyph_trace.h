// glyph_trace.h -- turns a glyph picture into a draw string of pen moves that draws exactly its
// pixels and leaves the pen at the next character's origin. Used by zgr-make-font.
#pragma once

#include <string>

#include "glyph_picture.h"

namespace zgr::tools {

// A draw string of U D L R E F G H moves with B and N prefixes only (no M, so no comma), in
// lower case, drawing every pixel of the picture and no other, ending at (kAdvance, 0).
std::string trace_glyph(const GlyphPicture& glyph);

}  // namespace zgr::tools
