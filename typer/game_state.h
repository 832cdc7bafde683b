// game_state.h -- the typing game's program-wide state and its best-results table. Owned by Game;
// the screen and table operations read it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace typer {

struct GameState {
  std::int16_t letter_set = 0;  // 0 Latin, 1 Russian; kept from game to game
  std::int16_t letter = 0;      // CP866 code of the falling capital
  std::int16_t row = 1;         // 1..23
  std::int16_t step_delay = 256;
  std::int16_t sound_enabled = 0;
  double score = 0;
  std::uint32_t rand_seed = 0;  // never reset, so every run offers the same letters
};

inline constexpr int kBestRanks = 5;

// Rank 1 first. Scores never increase downwards; among equal scores the older stands higher.
struct BestResults {
  std::array<std::string, kBestRanks> best_names;
  std::array<double, kBestRanks> best_scores{};
};

}  // namespace typer
