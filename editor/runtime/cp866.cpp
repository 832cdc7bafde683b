/*
 * Converts text between UTF-8 and a one-byte code page by way of single Unicode code points. One
 * table serves both directions: a byte from 0x80 up indexes it, and the way back searches it for
 * whatever the letter ranges do not cover. The string converters loop over the one-character
 * functions, so a bad sequence costs a '?' per skipped byte and the conversion goes on.
 */
#include "cp866.h"

#include <array>

namespace zgr::rt {
namespace {

// Upper half of the code page, 0x80..0xFF.
constexpr std::array<char16_t, 128> kHigh = {
    // 0x80: А..Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // 0xA0: а..п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F,
    // 0xB0: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0: р..я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F,
    // 0xF0: Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■ no-break space
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x2116, 0x00A4, 0x25A0, 0x00A0};

}  // namespace

char32_t cp866_to_unicode(std::uint8_t byte) {
  return byte < 0x80 ? char32_t{byte} : char32_t{kHigh[byte - 0x80]};
}

std::optional<std::uint8_t> unicode_to_cp866(char32_t ch) {
  if (ch < 0x80) return static_cast<std::uint8_t>(ch);
  // The letters are the common case: take them without a search.
  if (ch >= 0x0410 && ch <= 0x043F) return static_cast<std::uint8_t>(0x80 + (ch - 0x0410));
  // The letters from U+0440 on lie apart, behind the box drawing, so they need their own base:
  // U+044F gives 0xE0 + 15 = 0xEF.
  if (ch >= 0x0440 && ch <= 0x044F) return static_cast<std::uint8_t>(0xE0 + (ch - 0x0440));
  for (int i = 0; i < 128; ++i) {
    if (kHigh[i] == ch) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

// Needs pos < text.size(), since the lead byte is read unchecked. Every path moves pos on, by the
// whole sequence or by one byte on failure, so a loop over the text ends.
std::optional<char32_t> next_utf8(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  int length = 0;
  char32_t ch = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, ch = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, ch = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, ch = lead & 0x07;
  } else {
    ++pos;
    return std::nullopt;
  }
  // Tested before the loop below reads ahead. A text ending in E2 84 fails here, then again at 84,
  // and so yields two failures.
  if (pos + length > text.size()) {
    ++pos;
    return std::nullopt;
  }
  for (int i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) {
      ++pos;
      return std::nullopt;
    }
    // Each further byte adds six bits: D0 96 starts as 0x10 and becomes 0x10 << 6 | 0x16 = 0x416.
    ch = (ch << 6) | (byte(pos + i) & 0x3F);
  }
  // Overlong forms and surrogates are not characters.
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  // The sequence length picks the minimum: C0 AF decodes to 0x2F, below 0x80, and is refused.
  if (ch < kMin[length] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
    ++pos;
    return std::nullopt;
  }
  pos += length;
  return ch;
}

void append_utf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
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

std::string utf8_to_cp866(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::optional<char32_t> ch = next_utf8(utf8, pos);
    const std::optional<std::uint8_t> byte = ch ? unicode_to_cp866(*ch) : std::nullopt;
    out += static_cast<char>(byte.value_or('?'));
  }
  return out;
}

std::string cp866_to_utf8(std::string_view cp866) {
  std::string out;
  // The reserve fits two-byte letters; box drawing takes three bytes each, so the string may still
  // grow.
  out.reserve(cp866.size() * 2);
  for (char c : cp866) append_utf8(out, cp866_to_unicode(static_cast<std::uint8_t>(c)));
  return out;
}

}  // namespace zgr::rt
