// The CP866 library: text conversion checked against the C library's own table of the code page,
// the screen glyphs the game shows, and the compile-time texts.
#include "cp866.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace cp866 {
namespace {

// The UTF-8 of one CP866 byte by glibc's iconv.
std::string iconv_utf8(std::uint8_t byte) {
  // A failed open or conversion ends as an empty string. No byte that converts can look like that,
  // because even byte 0 gives a string of length one.
  iconv_t cd = iconv_open("UTF-8", "CP866");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* inp = in;
  char* outp = out;
  std::size_t in_left = 1, out_left = sizeof out;
  const std::size_t r = iconv(cd, &inp, &in_left, &outp, &out_left);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) return "";
  // iconv has moved outp just past the last byte it wrote, so the range out to outp holds the
  // exact length and keeps a zero byte.
  return std::string(out, outp);
}

TEST(Cp866Test, WholeCodePageAgreesWithTheCLibrary) {
  // Without this probe a C library lacking the code page would fail all 256 comparisons against
  // empty strings instead of skipping.
  const iconv_t probe = iconv_open("UTF-8", "CP866");
  if (probe == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "iconv has no CP866";
  iconv_close(probe);
  for (int byte = 0; byte < 256; ++byte) {
    // The count-and-character constructor keeps byte 0 as a one-byte string; a C string would end
    // there.
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(to_utf8(one), iconv_utf8(static_cast<std::uint8_t>(byte))) << byte;
  }
}

TEST(Cp866Test, EveryByteRoundTrips) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(from_utf8(to_utf8(one)), one) << byte;
    // The left side is an optional, so an empty result fails the comparison too.
    EXPECT_EQ(from_unicode(to_unicode(static_cast<std::uint8_t>(byte))), byte);
  }
}

TEST(Cp866Test, EditorTextsBecomeTheirBytes) {
  EXPECT_EQ(from_utf8("Запись"), "\x87\xA0\xAF\xA8\xE1\xEC");
  // A hex escape takes in every hex digit after it; the space is what ends \xE2 here.
  EXPECT_EQ(from_utf8("Цвет (1-4):"), "\x96\xA2\xA5\xE2 (1-4):");
  EXPECT_EQ(from_utf8("йЙёЁ№"), "\xA9\x89\xF1\xF0\xFC");
  EXPECT_EQ(from_utf8("║═╬░█"), "\xBA\xCD\xCE\xB0\xDB");
  EXPECT_EQ(from_utf8(""), "");
  EXPECT_EQ(to_utf8("\x8F\xE0\xA8\xA2\xA5\xE2!"), "Привет!");
}

TEST(Cp866Test, CharactersOutsideTheCodePageAndBrokenUtf8BecomeQuestionMarks) {
  // A well-formed character costs one question mark whatever its length: three bytes for the euro
  // sign, four for the emoji below.
  EXPECT_EQ(from_utf8("a€b"), "a?b");
  EXPECT_EQ(from_utf8("😀"), "?");
  EXPECT_EQ(from_utf8("x\xD0"), "x?");            // cut short
  EXPECT_EQ(from_utf8("\xD0x"), "?x");            // bad continuation
  EXPECT_EQ(from_utf8("\xC0\xAF"), "??");         // overlong '/'
  EXPECT_EQ(from_utf8("\xED\xA0\x80z"), "???z");  // a surrogate
  EXPECT_EQ(from_utf8("\xFF"), "?");
  // The converter itself reports a missing character as no value; the question mark is put in by
  // from_utf8.
  EXPECT_FALSE(from_unicode(U'€'));
}

TEST(Cp866Test, Utf8CoderHandlesEveryLength) {
  // The encoded lengths run 1, 2, 3 and 4 bytes, then the last code points that fit in two and in
  // three bytes.
  for (char32_t ch : {U'A', U'ж', U'№', U'😀', char32_t{0x7FF}, char32_t{0xFFFF}}) {
    std::string s;
    append_utf8(s, ch);
    std::size_t pos = 0;
    EXPECT_EQ(next_utf8(s, pos), ch);
    EXPECT_EQ(pos, s.size());
  }
}

TEST(Cp866Test, EveryHighCodeHasItsOwnGlyphAndConvertsBack) {
  for (int code = 128; code < 256; ++code) {
    // If two codes shared a glyph, from_unicode could give back only one of them, so this round
    // trip also proves the glyphs distinct.
    const auto back = from_unicode(glyph(code));
    ASSERT_TRUE(back.has_value()) << code;
    EXPECT_EQ(*back, code);
  }
}

TEST(Cp866Test, LettersAndLineCharactersSitWhereTheGameExpectsThem) {
  // The cases sit at the ends of runs. Small letters come in two runs, 160-175 and 224-239, so
  // adding a fixed offset to a capital's code fails from Р on. Latin A (65) and Cyrillic А (128)
  // look alike but must stay apart.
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
    const std::optional<char32_t> u = next_utf8(c.utf8, pos);
    ASSERT_TRUE(u) << c.utf8;
    EXPECT_EQ(from_unicode(*u), c.code) << c.utf8;
    EXPECT_EQ(glyphs_to_utf8(std::string(1, static_cast<char>(c.code))), c.utf8);
  }
}

TEST(Cp866Test, CharactersOutsideTheCodePageHaveNoCode) {
  for (char32_t u : {U'€', U'ä', U'ß', U'\u4E2D', U'\U0001F600'}) EXPECT_FALSE(from_unicode(u));
}

TEST(Cp866Test, CodeZeroShowsBlankAndControlCodesShowTheirGlyphsButReadAsText) {
  EXPECT_EQ(glyph(0), U' ');
  EXPECT_EQ(to_unicode(1), U'\x01');
  EXPECT_EQ(to_utf8("\r"), "\r");
  EXPECT_EQ(glyphs_to_utf8("\r"), "\u266A");
  EXPECT_EQ(glyph(1), U'\u263A');
  EXPECT_EQ(glyph(127), U'\u2302');
  EXPECT_EQ(glyph(255), U'\u00A0');
}

TEST(Cp866Test, CompileTimeTextsAreConverted) {
  // constexpr forces the conversion to happen in the compiler; if it could not, the test would not
  // build.
  constexpr Text text{"Ab Яя"};
  // Seven UTF-8 bytes become five, and the view must not count spare room or a terminator.
  EXPECT_EQ(text.view(), std::string_view("Ab \x9F\xEF"));
}

TEST(Cp866Test, MalformedInputIsSkippedOneByteAtATime) {
  const std::string bad = "\xD0";  // a lead byte with nothing after it
  std::size_t pos = 0;
  EXPECT_EQ(next_utf8(bad, pos), std::nullopt);
  // The position moves on even when nothing was decoded; otherwise a loop over bad input would
  // never end.
  EXPECT_EQ(pos, 1u);
  const std::string stray = "\x80z";
  pos = 0;
  EXPECT_EQ(next_utf8(stray, pos), std::nullopt);
  EXPECT_EQ(next_utf8(stray, pos), U'z');
}

}  // namespace
}  // namespace cp866
