// game.h -- the typing game's main procedure: start-up, the falling letters, the keystroke rules,
// scoring, speed and game over. typer and typer-run run it on their console.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "console/console.h"
#include "game_record.h"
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
  explicit Game(Console& con, GameOptions options = {});
  // A host that keeps only the best results (the web page): its two functions as the hooks.
  Game(Console& con, ResultKeeping keeping, GameOptions options = {});

  // Plays until the confirmed exit and returns its exit code (0). A console that must end
  // the program (break key, signal) throws ConsoleExit instead.
  int run();

  const GameState& state() const { return state_; }
  const BestResults& best() const { return best_; }
  // The running game's record so far.
  const GameRecord& record() const { return record_; }

 private:
  enum class Outcome { CarryOn, NewLetter, Lost, Quit };

  int play();
  Outcome fall();
  Outcome judge(std::uint8_t k);
  bool answers_yes(std::uint8_t k) const;
  void note_wrong_key(std::uint8_t k);
  void pause();
  void game_over();
  void end_record(bool finished);

  Console& con_;
  GameOptions options_;
  std::unique_ptr<GameHooks> keeping_hooks_;  // for a ResultKeeping
  GameState state_;
  BestResults best_;
  GameRecord record_;
};

// A whole run on a console: the game, then the console's last step. Returns the exit code, also
// that of a console that had to end the program (break key, signal).
int play_to_end(Console& console, GameOptions options = {});
int play_to_end(Console& console, ResultKeeping keeping, GameOptions options = {});

}  // namespace typer
