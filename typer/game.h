// game.h -- the typing game's main procedure: start-up, the falling letters, the keystroke rules,
// scoring, speed and game over. typer and typer-run run it on their console.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "game_state.h"

namespace typer {

class Game {
 public:
  explicit Game(Console& con) : con_(con) {}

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
  GameState state_;
  BestResults best_;
};

// A whole run on a console: the game, then the console's last step. Returns the exit code, also
// that of a console that had to end the program (break key, signal).
int play_to_end(Console& console);

}  // namespace typer
