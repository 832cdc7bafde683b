// The letter generator's fixed sequence and which keys hit a letter.
#include <gtest/gtest.h>

#include <string>

#include "letters.h"

namespace typer {
namespace {

TEST(Letters, AFreshRunInTheLatinSetBeginsACJQYZHV) {
  std::uint32_t seed = 0;
  std::string letters;
  for (int i = 0; i < 8; ++i) letters += static_cast<char>(next_letter(seed, 0));
  EXPECT_EQ(letters, "ACJQYZHV");
}

TEST(Letters, TheGeneratorIsTheLinearCongruenceOfTheOldRuntime) {
  std::uint32_t seed = 0;
  EXPECT_EQ(draw(seed, 26), 0);
  EXPECT_EQ(seed, 1u);
  EXPECT_EQ(draw(seed, 26), 2);
  EXPECT_EQ(seed, 134775814u);
  seed = 0xFFFFFFFFu;  // wraps modulo 2^32
  draw(seed, 2);
  EXPECT_EQ(seed, static_cast<std::uint32_t>(0xFFFFFFFFull * 134775813ull + 1ull));
}

TEST(Letters, BothSetsStayWithinTheirCapitals) {
  std::uint32_t seed = 0;
  for (int i = 0; i < 5000; ++i) {
    const int latin = next_letter(seed, 0);
    ASSERT_GE(latin, 65);
    ASSERT_LE(latin, 90);
    const int russian = next_letter(seed, 1);
    ASSERT_GE(russian, 128);
    ASSERT_LE(russian, 159);  // Ё (240) never falls
  }
}

TEST(Letters, KeysThatHit) {
  struct Case {
    int letter;
    int key;
    bool hit;
  } cases[] = {
      {'A', 'A', true},      {'A', 'a', true},  {'Z', 'z', true}, {'A', 'b', false},
      {128, 128, true},      {128, 160, true},  {143, 175, true}, {144, 224, true},
      {159, 239, true},      {144, 176, false},  // р is 224, not 144 + 32 (a shade)
      {'F', 'f' + 1, false}, {128, 'a', false},  // a Latin key never hits a Russian letter
      {'H', 72, true},                           // the Up key's scan code
      {'A', 13, false},      {'A', 32, false},  {'A', 27, false}, {'A', 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_hit(c.key, c.letter), c.hit) << c.letter << " " << c.key;
}

}  // namespace
}  // namespace typer
