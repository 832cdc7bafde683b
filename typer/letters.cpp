#include "letters.h"

#include <chrono>

namespace typer {

// The clock's nanoseconds, mixed (splitmix64's finaliser) so that runs close in time still
// start far apart.
std::uint32_t seed_from_clock() {
  std::uint64_t x = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch() /
                                               std::chrono::nanoseconds(1));
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  return static_cast<std::uint32_t>(x);
}

int draw(std::uint32_t& seed, int n) {
  seed = seed * 134775813u + 1u;
  // n must be positive. From seed 0, two draws with n = 26 yield 0 and 2, the letters A and C.
  return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
}

std::int16_t next_letter(std::uint32_t& seed, int letter_set) {
  if (letter_set == 0) return static_cast<std::int16_t>(65 + draw(seed, 26));
  return static_cast<std::int16_t>(128 + draw(seed, 32));
}

// CP866 keeps а..п right after the capitals but р..я after the pseudographics.
int lower_case_of(int letter) {
  if (letter >= 65 && letter <= 90) return letter + 32;
  if (letter >= 128 && letter <= 143) return letter + 32;
  if (letter >= 144 && letter <= 159) return letter + 80;
  return letter;
}

bool is_hit(int k, int letter) {
  return k == letter || k == lower_case_of(letter);
}

}  // namespace typer
