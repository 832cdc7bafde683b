// CP866 code page: glyph table, conversion from UTF-8 (run time and compile time).
// Used by the console back ends, the game's texts and typer-run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace typer {

// The glyph each CP866 byte shows on the text screen. Code 0 shows as a blank.
inline constexpr std::array<char32_t, 256> kCp866Glyphs = [] {
  std::array<char32_t, 256> g{};
  constexpr char32_t low[32] = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
  constexpr char32_t graphics[48] = {
      0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563,
      0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C,
      0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
      0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580};
  constexpr char32_t high[16] = {0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
                                 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0};
  for (int i = 0; i < 32; ++i) g[i] = low[i];
  for (int i = 32; i < 127; ++i) g[i] = static_cast<char32_t>(i);
  g[127] = 0x2302;
  for (int i = 0; i < 32; ++i) g[128 + i] = 0x0410 + i;  // А..Я
  for (int i = 0; i < 16; ++i) g[160 + i] = 0x0430 + i;  // а..п
  for (int i = 0; i < 48; ++i) g[176 + i] = graphics[i];
  for (int i = 0; i < 16; ++i) g[224 + i] = 0x0440 + i;  // р..я
  for (int i = 0; i < 16; ++i) g[240 + i] = high[i];
  return g;
}();

// The CP866 byte for a character: ASCII stays itself, anything else needs a glyph of codes
// 128..255. Characters the code page lacks give nothing.
constexpr std::optional<std::uint8_t> cp866_from_unicode(char32_t c) {
  if (c < 128) return static_cast<std::uint8_t>(c);
  for (int i = 128; i < 256; ++i)
    if (kCp866Glyphs[i] == c) return static_cast<std::uint8_t>(i);
  return std::nullopt;
}

// Decodes one UTF-8 sequence at text[pos], advancing pos; malformed bytes give U+FFFD.
constexpr char32_t next_utf8(std::string_view text, std::size_t& pos) {
  const auto b0 = static_cast<unsigned char>(text[pos++]);
  if (b0 < 0x80) return b0;
  int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  char32_t c = b0 & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    if (pos >= text.size()) return 0xFFFD;
    const auto b = static_cast<unsigned char>(text[pos]);
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (b & 0x3F);
    ++pos;
  }
  return c;
}

// A UTF-8 source literal turned into CP866 bytes while compiling; a character outside CP866
// stops the build.
template <std::size_t N>
struct Cp866Text {
  char bytes[N]{};
  std::size_t size = 0;
  consteval Cp866Text(const char (&utf8)[N]) {
    std::string_view text(utf8, N - 1);
    std::size_t pos = 0;
    while (pos < text.size()) {
      const auto byte = cp866_from_unicode(next_utf8(text, pos));
      if (!byte) throw "character outside CP866";
      bytes[size++] = static_cast<char>(*byte);
    }
  }
  constexpr std::string_view view() const { return {bytes, size}; }
  constexpr operator std::string_view() const { return view(); }
};

// Appends the UTF-8 form of c.
void append_utf8(std::string& out, char32_t c);

// The glyphs of CP866 bytes as UTF-8 text.
std::string utf8_from_cp866(std::string_view cp866);

}  // namespace typer
