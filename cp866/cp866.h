// cp866.h -- the CP866 code page (DOS Cyrillic) that every text of the editor and the game is kept
// in at run time, and its conversion to and from UTF-8. Shared by both programs, their back ends,
// harnesses, tools and tests; it depends on nothing else of the tree.
//
// A byte has two readings: as text (to_unicode: bytes below 0x80 are ASCII, control codes
// included) and as a picture on a text screen (glyph: control codes show their symbols, 0 a blank).
// Source literals are UTF-8: from_utf8("Запись") at run time, cp866::Text{"Пауза"} while compiling.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cp866 {

// The upper half of the code page, bytes 0x80..0xFF.
inline constexpr std::array<char16_t, 128> kUpperHalf = {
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

// The symbols a text screen shows for the control codes 0..31 (0 as a blank).
inline constexpr std::array<char16_t, 32> kControlGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// The Unicode character a byte stands for in text. Bytes below 0x80 are ASCII.
constexpr char32_t to_unicode(std::uint8_t byte) {
  return byte < 0x80 ? char32_t{byte} : char32_t{kUpperHalf[byte - 0x80]};
}

// The symbol a text screen shows for a byte: control codes and 127 as their pictures.
constexpr char32_t glyph(std::uint8_t byte) {
  if (byte < 32) return kControlGlyphs[byte];
  if (byte == 127) return 0x2302;
  return to_unicode(byte);
}

// The byte of a Unicode character, or nullopt when the code page has none. Only ASCII gives a
// byte below 0x80 (the control-code pictures are not text).
constexpr std::optional<std::uint8_t> from_unicode(char32_t ch) {
  if (ch < 0x80) return static_cast<std::uint8_t>(ch);
  // The letters are the common case: take them without a search.
  if (ch >= 0x0410 && ch <= 0x043F) return static_cast<std::uint8_t>(0x80 + (ch - 0x0410));
  if (ch >= 0x0440 && ch <= 0x044F) return static_cast<std::uint8_t>(0xE0 + (ch - 0x0440));
  for (int i = 0; i < 128; ++i) {
    if (kUpperHalf[i] == ch) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

// Decodes one UTF-8 character at text[pos] and advances pos past it. A malformed sequence
// (cut short, bad continuation, overlong, surrogate) gives nullopt and skips one byte.
constexpr std::optional<char32_t> next_utf8(std::string_view text, std::size_t& pos) {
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
  if (pos + length > text.size()) {
    ++pos;
    return std::nullopt;
  }
  for (int i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) {
      ++pos;
      return std::nullopt;
    }
    ch = (ch << 6) | (byte(pos + i) & 0x3F);
  }
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (ch < kShortest[length] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
    ++pos;
    return std::nullopt;
  }
  pos += length;
  return ch;
}

// Appends the UTF-8 form of a character.
void append_utf8(std::string& out, char32_t ch);

// UTF-8 text as CP866; a character the code page lacks, or a malformed sequence, becomes '?'.
std::string from_utf8(std::string_view utf8);

// CP866 text as UTF-8, read as text (to_unicode).
std::string to_utf8(std::string_view text);

// CP866 bytes as the UTF-8 of what a text screen shows for them (glyph).
std::string glyphs_to_utf8(std::string_view bytes);

// A UTF-8 source literal turned into CP866 bytes while compiling; a character outside the code
// page, or malformed UTF-8, stops the build.
template <std::size_t N>
struct Text {
  char bytes[N]{};
  std::size_t size = 0;
  consteval Text(const char (&utf8)[N]) {
    const std::string_view text(utf8, N - 1);
    std::size_t pos = 0;
    while (pos < text.size()) {
      const std::optional<char32_t> ch = next_utf8(text, pos);
      if (!ch) throw "malformed UTF-8";
      const std::optional<std::uint8_t> byte = from_unicode(*ch);
      if (!byte) throw "character outside CP866";
      bytes[size++] = static_cast<char>(*byte);
    }
  }
  constexpr std::string_view view() const { return {bytes, size}; }
  constexpr operator std::string_view() const { return view(); }
};

}  // namespace cp866
