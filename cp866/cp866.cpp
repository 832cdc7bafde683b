/*
 * Converts whole strings between UTF-8 and CP866 one character at a time: the header's functions
 * map each character, and append_utf8 encodes the output of both conversions to UTF-8.
 */
#include "cp866.h"

namespace cp866 {

void append_utf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    // 0x0416 gives 0xD0 0x96: its top bits, 0x10, go in the lead byte and its low six, 0x16,
    // follow.
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

std::string from_utf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // pos advances even on bad input, so the loop ends; a cut-short E2 82 yields two '?'.
    const std::optional<char32_t> ch = next_utf8(utf8, pos);
    const std::optional<std::uint8_t> byte = ch ? from_unicode(*ch) : std::nullopt;
    out += static_cast<char>(byte.value_or('?'));
  }
  return out;
}

std::string to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) append_utf8(out, to_unicode(static_cast<std::uint8_t>(c)));
  return out;
}

std::string glyphs_to_utf8(std::string_view bytes) {
  std::string out;
  // Table entries are 16-bit, so no glyph takes more than three bytes.
  out.reserve(bytes.size() * 3);
  for (char c : bytes) append_utf8(out, glyph(static_cast<std::uint8_t>(c)));
  return out;
}

}  // namespace cp866
