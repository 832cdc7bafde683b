// glyph_picture.h -- reads the font's design source (data/font/*.txt): one ASCII picture per glyph.
// Used by zgr-make-font and the data tests.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace zgr::tools {

// Glyph coordinates: x to the right of the origin, y downwards, the base row at y = 0.
inline constexpr int kTopRow = -7;
inline constexpr int kBottomRow = 2;
inline constexpr int kPictureRows = kBottomRow - kTopRow + 1;
// Every glyph leaves the pen 4 pixels right of its origin: the pitch every layout of the editor
// counts with. Letters wider than 3 columns may use the 4th, the gap before the next origin.
inline constexpr int kAdvance = 4;

using Pixel = std::pair<int, int>;  // (x, y)

struct GlyphPicture {
  std::uint8_t code = 0;  // CP866
  std::set<Pixel> pixels;
  int from = 0;        // column of the picture's first column
  int width = 0;       // picture columns
  std::string source;  // "file:line" of the header, for messages
};

struct FontSourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Parses one design file; name is used in messages. Throws FontSourceError on any malformed
// block, naming the file and line.
std::map<std::uint8_t, GlyphPicture> parse_glyph_pictures(std::string_view text,
                                                          const std::string& name);

// Adds the glyphs of `more` to `into`; a code defined twice is an error.
void merge_glyph_pictures(std::map<std::uint8_t, GlyphPicture>& into,
                          std::map<std::uint8_t, GlyphPicture> more);

}  // namespace zgr::tools
