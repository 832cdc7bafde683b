// game_record.h -- what one game leaves for the record, and the hooks through which the program
// keeps results beyond the run. The game loop fills the record and calls the hooks; the
// program's results store (results_store.h) implements them; typer-run and the tests need none.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game_state.h"

namespace typer {

struct GameRecord {
  std::int64_t time = 0;  // when it ended, seconds since 1970 UTC; set by whoever keeps it
  bool latin = false;     // letters of the set fell in this game
  bool russian = false;
  double score = 0;
  int hits = 0;
  int wrong_keys = 0;          // keys that hit nothing; commands, answers and a 0 prefix aside
  std::int64_t played_ms = 0;  // the letters' resting time: pauses and messages left out
  bool finished = true;        // false: left before the game was over (Esc, Ctrl+C, a signal)
  // By CP866 capital: letters hit, and misses (wrong keys while it fell, and a letter lost).
  std::array<int, 256> hits_by_letter{};
  std::array<int, 256> misses_by_letter{};

  bool played() const { return hits > 0 || wrong_keys > 0; }
};

class GameHooks {
 public:
  virtual ~GameHooks() = default;
  // At start-up, on the freshly reset table: may put kept results in it.
  virtual void load_best(BestResults& best) = 0;
  // After the result (score, name) went in, before the table is shown: may keep it, and may
  // put it into the table kept meanwhile (by another game) instead.
  virtual void best_changed(BestResults& best, double score, const std::string& name) = 0;
  // Once a game with a key from the player, when it is over or left.
  virtual void game_ended(const GameRecord& record) = 0;
};

// What the program adds to the game as first made; the defaults play it exactly so.
struct GameOptions {
  // Keys typed before a game-over message do not answer it nor reach the name field; the
  // name field takes printable characters only; the Russian letters on the Y and N keys
  // (Н, Т) answer the exit question as Y and N do.
  bool mended_keys = false;
  std::uint32_t seed = 0;  // the letter generator's first state (0: the fixed sequence)
  GameHooks* hooks = nullptr;
};

}  // namespace typer
