// The CP866 glyph table and the conversions the console and typer-run rely on.
#include <gtest/gtest.h>

#include "console/cp866.h"

namespace typer {
namespace {

// CP866 codes and Unicode characters are converted both ways here, along with the UTF-8 decoding
// underneath. The round trip also proves that no two codes from 128 to 255 share a glyph, since
// the lookup back could return only one of them.
TEST(Cp866, EveryHighCodeHasItsOwnGlyphAndConvertsBack) {
  for (int code = 128; code < 256; ++code) {
    const auto back = cp866_from_unicode(kCp866Glyphs[code]);
    ASSERT_TRUE(back.has_value()) << code;
    EXPECT_EQ(*back, code);
  }
}

// The small letters are not contiguous: а to п take 160 to 175, but р to я take 224 to 239, with
// the line characters in between.
TEST(Cp866, LettersAndLineCharactersSitWhereTheGameExpectsThem) {
  struct Case {
    const char* utf8;
    int code;
  } cases[] = {
      {"А", 128}, {"П", 143}, {"Р", 144}, {"Я", 159}, {"а", 160}, {"п", 175},
      {"р", 224}, {"я", 239}, {"Ё", 240}, {"ё", 241}, {"й", 169}, {"Ж", 134},
      {"№", 252}, {"░", 176}, {"▒", 177}, {"│", 179}, {"┐", 191}, {"└", 192},
      {"─", 196}, {"┘", 217}, {"┌", 218}, {"A", 65},  {"|", 124},
  };
  for (const Case& c : cases) {
    std::size_t pos = 0;
    const char32_t u = next_utf8(c.utf8, pos);
    EXPECT_EQ(cp866_from_unicode(u), c.code) << c.utf8;
    EXPECT_EQ(utf8_from_cp866(std::string(1, static_cast<char>(c.code))), c.utf8);
  }
}

TEST(Cp866, CharactersOutsideTheCodePageHaveNoCode) {
  for (char32_t u : {U'€', U'ä', U'ß', U'\u4E2D', U'\U0001F600'})
    EXPECT_FALSE(cp866_from_unicode(u));
}

TEST(Cp866, CodeZeroShowsBlankAndControlCodesShowTheirGlyphs) {
  EXPECT_EQ(kCp866Glyphs[0], U' ');
  EXPECT_EQ(kCp866Glyphs[1], U'\u263A');
  EXPECT_EQ(kCp866Glyphs[127], U'\u2302');
  EXPECT_EQ(kCp866Glyphs[255], U'\u00A0');
}

TEST(Cp866, CompileTimeTextsAreConverted) {
  // Being constexpr, the conversion must succeed while compiling, so a regression there breaks the
  // build.
  constexpr Cp866Text text{"Ab Яя"};
  EXPECT_EQ(text.view(), std::string_view("Ab \x9F\xEF"));
}

TEST(Utf8, MalformedInputGivesReplacementCharacters) {
  const std::string bad = "\xD0";  // a lead byte with nothing after it
  std::size_t pos = 0;
  EXPECT_EQ(next_utf8(bad, pos), 0xFFFDu);
  // Even a broken sequence moves the position on by a byte, so a decoding loop always ends.
  EXPECT_EQ(pos, 1u);
  const std::string stray = "\x80z";
  pos = 0;
  EXPECT_EQ(next_utf8(stray, pos), 0xFFFDu);
  // The stray byte used up only itself, so the valid character after it is not lost.
  EXPECT_EQ(next_utf8(stray, pos), U'z');
}

}  // namespace
}  // namespace typer
