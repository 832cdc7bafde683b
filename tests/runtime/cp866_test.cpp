// CP866 conversion, checked against the C library's own table of the code page.
#include "runtime/cp866.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace zgr::rt {
namespace {

// The UTF-8 of one CP866 byte by glibc's iconv.
std::string iconv_utf8(std::uint8_t byte) {
  iconv_t cd = iconv_open("UTF-8", "CP866");
  // iconv_open reports failure as -1 cast to the handle type, not as null.
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* inp = in;
  char* outp = out;
  std::size_t in_left = 1, out_left = sizeof out;
  const std::size_t r = iconv(cd, &inp, &in_left, &outp, &out_left);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) return "";
  // iconv moves outp past the last byte it wrote, so the range out..outp is the result. For byte 0
  // this keeps the single NUL, which building from a C string would drop.
  return std::string(out, outp);
}

TEST(Cp866Test, WholeCodePageAgreesWithTheCLibrary) {
  // Without this probe a library lacking CP866 would make iconv_utf8 return an empty string for
  // each byte, and the comparisons would fail for a reason unrelated to the converter.
  const iconv_t probe = iconv_open("UTF-8", "CP866");
  if (probe == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "iconv has no CP866";
  iconv_close(probe);
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(cp866_to_utf8(one), iconv_utf8(static_cast<std::uint8_t>(byte))) << byte;
  }
}

TEST(Cp866Test, EveryByteRoundTrips) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(utf8_to_cp866(cp866_to_utf8(one)), one) << byte;
    EXPECT_EQ(unicode_to_cp866(cp866_to_unicode(static_cast<std::uint8_t>(byte))), byte);
  }
}

TEST(Cp866Test, EditorTextsBecomeTheirBytes) {
  EXPECT_EQ(cp866("Запись"), "\x87\xA0\xAF\xA8\xE1\xEC");
  EXPECT_EQ(cp866("Цвет (1-4):"), "\x96\xA2\xA5\xE2 (1-4):");
  EXPECT_EQ(cp866("йЙёЁ№"), "\xA9\x89\xF1\xF0\xFC");
  EXPECT_EQ(cp866("║═╬░█"), "\xBA\xCD\xCE\xB0\xDB");
  EXPECT_EQ(cp866(""), "");
  EXPECT_EQ(cp866_to_utf8("\x8F\xE0\xA8\xA2\xA5\xE2!"), "Привет!");
}

// A valid character outside the page costs one question mark whatever its length: the three bytes
// of "€" give one. Malformed input costs one per rejected byte, so the surrogate's three bytes
// give three, and the good byte after a broken lead is kept.
TEST(Cp866Test, CharactersOutsideTheCodePageAndBrokenUtf8BecomeQuestionMarks) {
  EXPECT_EQ(cp866("a€b"), "a?b");
  EXPECT_EQ(cp866("😀"), "?");
  EXPECT_EQ(cp866("x\xD0"), "x?");            // cut short
  EXPECT_EQ(cp866("\xD0x"), "?x");            // bad continuation
  EXPECT_EQ(cp866("\xC0\xAF"), "??");         // overlong '/'
  EXPECT_EQ(cp866("\xED\xA0\x80z"), "???z");  // a surrogate
  EXPECT_EQ(cp866("\xFF"), "?");
  EXPECT_FALSE(unicode_to_cp866(U'€'));
}

// The samples take 1, 2, 3 and 4 bytes; 0x7FF and 0xFFFF are the last values that fit in 2 and 3.
// Comparing pos with the size shows that the decoder consumed exactly what the coder wrote.
TEST(Cp866Test, Utf8CoderHandlesEveryLength) {
  for (char32_t ch : {U'A', U'ж', U'№', U'😀', char32_t{0x7FF}, char32_t{0xFFFF}}) {
    std::string s;
    append_utf8(s, ch);
    std::size_t pos = 0;
    EXPECT_EQ(next_utf8(s, pos), ch);
    EXPECT_EQ(pos, s.size());
  }
}

}  // namespace
}  // namespace zgr::rt
