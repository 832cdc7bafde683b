// best_results.h -- the best-results table of one run: its panel rows, the name field and the
// sorted insertion. Used by the game loop at start-up and at game over.
#pragma once

#include <string>

#include "console/console.h"
#include "game_record.h"
#include "game_state.h"

namespace typer {

void reset_best(BestResults& best);
// Draws all five rows; takes the table by value, as the panel needs nothing else.
void show_best(Console& con, BestResults best);
// The rank-5 entry takes the new result, which then rises past every strictly lower score.
void insert_result(BestResults& best, double score, std::string name);
// What the program adds to the name entry; the defaults take it as first made.
struct NameEntry {
  bool printable_only = false;  // control codes and extended keys are not taken
  GameHooks* hooks = nullptr;   // told of the table with the new result before it is shown
};

// Reads a name of up to nine characters in the message line; "|" is echoed but not kept.
std::string read_player_name(Console& con, bool printable_only = false);
// Game over with a score above rank 5: name prompt, insertion, redisplay, a key to go on.
// Returns the name as the table keeps it.
std::string record_result(Console& con, BestResults& best, double score,
                          const NameEntry& entry = {});

}  // namespace typer
