// game.h -- the typing game's main procedure: start-up, the falling letters, the keystroke rules,
// scoring, speed and game over. typer and typer-run run it on their console.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "console/console.h"
#include "game_state.h"

namespace typer {

// Where the best results outlive a run, for a host that keeps them (the web page keeps them in
// the browser): load fills the table at start-up, keep gets each new entry once it is in the
// table. Left empty, as by typer and typer-run, the table lives for one run.
struct ResultKeeping {
  std::function<void(BestResults&)> load;
  std::function<void(double score, const std::string& name)> keep;
};

class Game {
 public:
  explicit Game(Console& con, ResultKeeping keeping = {})
      : con_(con), keeping_(std::move(keeping)) {}

  // Plays until the confirmed exit and returns its exit code (0). A console that must end
  // the program (break key, signal) throws ConsoleExit instead.
  int run();

  const GameState& state() const { return state_; }
  const BestResults& best() const { return best_; }

 private:
  enum class Outcome { CarryOn, NewLetter, Lost, Quit };

  Outcome fall();
  Outcome judge(std::uint8_t k);
  void pause();
  void game_over();

  Console& con_;
  ResultKeeping keeping_;
  GameState state_;
  BestResults best_;
};

// A whole run on a console: the game, then the console's last step. Returns the exit code, also
// that of a console that had to end the program (break key, signal).
int play_to_end(Console& console, ResultKeeping keeping = {});

}  // namespace typer
