/*
 * Holds the run's games in memory and, when the state folder can be written, carries them and the
 * best table to disk. The constructor settles that once in keeping_, which the later calls consult
 * before they lock or write. Reading goes through read_kept and the parsers, and a file they
 * refuse is handed to set_aside. Failures do not stop the game: they become entries in notes_. The
 * private helpers take no lock themselves, so the public methods hold it around them.
 */
#include "results_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "best_results.h"
#include "record_format.h"

namespace typer {
namespace {

constexpr const char* kBestFile = "best";
constexpr const char* kHistoryFile = "history";
// A file above its limit comes back from StateFolder::read as Foreign and is treated as not ours.
constexpr std::size_t kBestLimit = 4096;
constexpr std::size_t kHistoryLimit = 64 << 20;  // some hundred thousand games

std::string quoted(const std::string& path) {
  return "«" + path + "»";
}

// Whether files can be made in the folder: a read-only one is still read.
bool writable(const StateFolder& folder, std::string& why) {
  // Making or renaming an entry in a folder needs both write and search permission.
  if (access(folder.path().c_str(), W_OK | X_OK) == 0) return true;
  why = "каталог " + quoted(folder.path()) + " недоступен для записи (" + failure_text(errno) + ")";
  return false;
}

}  // namespace

ResultsStore::ResultsStore(Mode mode, Clock clock) : clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
  // With keeping_ still false nothing is written, yet game_ended goes on collecting the session.
  if (mode == Mode::KeepNothing) return;
  std::string why;
  folder_ = StateFolder::from_environment(why);
  // Here keeping_ only tells whether the lock can be taken and a broken file renamed; a read-only
  // folder is still read, without a note.
  if (mode == Mode::Look) {
    keeping_ = !folder_.empty() && access(folder_.path().c_str(), W_OK | X_OK) == 0;
    return;
  }
  // The order matters: writable can only judge a folder that make has found or created. If either
  // fails, folder_ stays set, so an existing table can still be loaded.
  if (!folder_.empty() && folder_.make(why) && writable(folder_, why)) {
    keeping_ = true;
    return;
  }
  note("результаты не сохраняются: " + why);
}

bool ResultsStore::read_kept(const char* name, std::size_t limit, const char* what,
                             std::string& text) {
  std::string error;
  switch (folder_.read(name, limit, text, error)) {
    case StateFolder::Read::Missing:
      return false;
    case StateFolder::Read::Failed:
      note(error);
      return false;
    case StateFolder::Read::Foreign:
      set_aside(name, what, 0);
      return false;
    case StateFolder::Read::Ok:
      break;
  }
  // An empty file counts as absent and is not set aside; append likewise starts one with the
  // header.
  return !text.empty();
}

std::vector<kept::HistoryEntry> ResultsStore::read_history() {
  std::vector<kept::HistoryEntry> entries;
  if (folder_.empty()) return entries;
  std::unique_ptr<FolderLock> lock;
  if (keeping_) lock = std::make_unique<FolderLock>(folder_);
  std::string text;
  if (!read_kept(kHistoryFile, kHistoryLimit, "история игр", text)) return entries;
  const kept::ParseResult parsed = kept::parse_history(text, entries);
  if (!parsed.ours || parsed.bad_line > 0) {
    // The entries before the bad line are dropped as well, so a report is not drawn from part of a
    // history.
    entries.clear();
    set_aside(kHistoryFile, "история игр", parsed.bad_line);
  }
  return entries;
}

void ResultsStore::note(const std::string& text) {
  // A folder that keeps failing gives the same message after every game; one is enough.
  if (std::find(notes_.begin(), notes_.end(), text) == notes_.end()) notes_.push_back(text);
}

// A file that is not one of ours, or broken, goes out of the way under a name of its own,
// so that nothing of it is lost and the game starts the file afresh.
void ResultsStore::set_aside(const std::string& name, const std::string& what, int bad_line) {
  const std::string path = folder_.file(name);
  const std::string problem =
      bad_line > 0 ? "файл " + quoted(path) + " повреждён (строка " + std::to_string(bad_line) + ")"
                   : "файл " + quoted(path) + " — не " + what + " typer";
  std::string error;
  // Without keeping_ nothing is renamed and error stays empty, so the note says just that the file
  // was not read.
  const std::string aside = keeping_ ? folder_.set_aside(name, error) : std::string();
  if (!aside.empty())
    note(problem + "; он переименован в " + quoted(aside));
  else
    note(problem + " и не прочитан" + (error.empty() ? "" : "; " + error));
}

bool ResultsStore::read_best(BestResults& best) {
  std::string text;
  if (!read_kept(kBestFile, kBestLimit, "таблица лучших результатов", text)) return false;
  const kept::ParseResult parsed = kept::parse_best(text, best);
  if (parsed.ours && parsed.bad_line == 0) return true;
  set_aside(kBestFile, "таблица лучших результатов", parsed.bad_line);
  reset_best(best);
  return false;
}

void ResultsStore::load_best(BestResults& best) {
  if (folder_.empty()) return;
  std::unique_ptr<FolderLock> lock;
  if (keeping_) lock = std::make_unique<FolderLock>(folder_);  // a file set aside meanwhile
  // Reading into a table of its own leaves the caller's best untouched when there is nothing
  // usable on disk.
  BestResults stored;
  if (read_best(stored)) best = stored;
}

void ResultsStore::best_changed(BestResults& best, double score, const std::string& name) {
  if (!keeping_) return;
  const FolderLock lock(folder_);
  if (!lock.held()) {
    note("таблица лучших результатов не записана: " + lock.error());
    return;
  }
  BestResults kept_now;
  // Another game may have stored 300 since this one loaded the table; adding 230 to what is kept
  // now saves both. With no readable table, best is written as the caller passed it.
  if (read_best(kept_now)) {
    insert_result(kept_now, score, name);
    best = kept_now;
  }
  std::string error;
  if (!folder_.replace(kBestFile, kept::format_best(best), error)) note(error);
}

void ResultsStore::game_ended(const GameRecord& record) {
  session_.push_back(record);
  // The store's clock sets the time, replacing whatever the record came with.
  session_.back().time = clock_();
  if (!keeping_) return;
  const FolderLock lock(folder_);
  if (!lock.held()) {
    note("история не дополнена: " + lock.error());
    return;
  }
  const std::string line = kept::format_history_line(session_.back());
  std::string error;
  StateFolder::Append result = folder_.append(kHistoryFile, kept::kHistoryHeader, line, error);
  if (result == StateFolder::Append::Foreign) {
    set_aside(kHistoryFile, "история игр", 0);
    // With the foreign file out of the way this second try creates a new one. If it could not be
    // moved, the answer is Foreign again and error is empty, hence the fixed text below.
    result = folder_.append(kHistoryFile, kept::kHistoryHeader, line, error);
  }
  if (result != StateFolder::Append::Ok)
    note(result == StateFolder::Append::Failed ? error : "история не дополнена");
}

}  // namespace typer
