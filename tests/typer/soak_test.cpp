// Random keys at random speeds, every code 0..255 and the extended keys: the game must neither
// crash nor disturb the fixed parts of its screen.
#include <gtest/gtest.h>

#include <random>

#include "fixed_cells.h"
#include "session.h"

namespace typer {
namespace {

using test::fixed_cell;

TEST(Soak, RandomKeysNeverGarbleTheScreen) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    test::Session s;
    std::mt19937 rng(seed);
    TextScreen start;
    bool have_start = false;
    s.probe_at(0, [&] {
      start = s.screen();
      have_start = true;
    });
    std::int64_t t = 1;
    std::uniform_int_distribution<int> gap(0, 400), code(0, 255), kind(0, 9);
    for (int i = 0; i < 3000; ++i) {
      t += gap(rng) * (kind(rng) == 0 ? 50 : 1);  // now and then a long silence
      const int k = kind(rng);
      if (k == 0) {
        s.extended_at(t, static_cast<std::uint8_t>(code(rng)));
      } else {
        std::uint8_t c = static_cast<std::uint8_t>(code(rng));
        if (c == 'y' || c == 'Y') c = 'n';  // keep the game running to the end of the keys
        s.device.at(t, [&s, c] { s.device.type(c); });
      }
      if (i % 50 == 0)
        s.probe_at(t, [&] {
          ASSERT_TRUE(have_start);
          for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kColumns; ++c)
              if (fixed_cell(c, r)) {
                ASSERT_EQ(s.screen().cell(c, r), start.cell(c, r))
                    << "seed " << seed << " cell " << c << "," << r << " at " << s.device.now();
              }
        });
    }
    s.run();
    EXPECT_FALSE(s.exit_code) << "seed " << seed;
    EXPECT_EQ(s.screen().cell(80, 25), start.cell(80, 25));
    EXPECT_GT(s.device.now(), t - 1);
  }
}

}  // namespace
}  // namespace typer
