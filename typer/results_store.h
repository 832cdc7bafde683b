// results_store.h -- the results typer keeps for its user between runs, in its state folder
// (state_files.h): the best-results table, loaded at start and kept after each name, and the
// history, a record a game. It also holds the run's games for the summary at the end, and
// what went wrong with the keeping, said once at the end. The game sees it as its GameHooks.
//
// Two games at once: every write is made under the folder's lock. The table is read again
// under it and the new result put into what is kept, then written whole to a temporary that
// is renamed over it; the history only grows, a line a game in one write at its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game_record.h"
#include "record_format.h"
#include "state_files.h"

namespace typer {

class ResultsStore : public GameHooks {
 public:
  // Keep: the game's; Look: --stats, which makes no folder and writes nothing but may set a
  // broken file aside; KeepNothing: --no-save.
  enum class Mode { Keep, Look, KeepNothing };
  using Clock = std::function<std::int64_t()>;  // seconds since 1970 UTC

  explicit ResultsStore(Mode mode, Clock clock = nullptr);

  void load_best(BestResults& best) override;
  void best_changed(BestResults& best, double score, const std::string& name) override;
  void game_ended(const GameRecord& record) override;

  // Every game of the history (none when there is none), oldest first.
  std::vector<kept::HistoryEntry> read_history();

  // The games of this run, as kept.
  const std::vector<GameRecord>& session() const { return session_; }
  // Russian messages for the end of the run, each once, in the order they came.
  const std::vector<std::string>& notes() const { return notes_; }
  bool keeping() const { return keeping_; }
  const StateFolder& folder() const { return folder_; }

 private:
  bool read_best(BestResults& best);
  // A kept file's text, when it is there, is ours and holds anything. A read that failed is
  // noted; a file that is not ours (`what` names it in the note) is set aside.
  bool read_kept(const char* name, std::size_t limit, const char* what, std::string& text);
  void set_aside(const std::string& name, const std::string& what, int bad_line);
  void note(const std::string& text);

  Clock clock_;
  StateFolder folder_;
  bool keeping_ = false;
  std::vector<GameRecord> session_;
  std::vector<std::string> notes_;
};

}  // namespace typer
