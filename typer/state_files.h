// state_files.h -- the folder where typer keeps its user's results ($XDG_STATE_HOME/typer, by
// default ~/.local/state/typer) and the file work in it: making the folder, the lock that lets
// two games write in turn, reading a file whole, replacing one atomically, appending a line,
// setting a broken file aside. Failures come back as Russian messages. POSIX; used by the
// results store and by --stats.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace typer {

// Russian words for a failure's errno (for the locale's messages may be English).
std::string failure_text(int error);

class StateFolder {
 public:
  // The folder the environment names; empty, with the reason in why, when there is none.
  static StateFolder from_environment(std::string& why);

  StateFolder() = default;
  StateFolder(std::string path, std::string must_exist)
      : path_(std::move(path)), must_exist_(std::move(must_exist)) {}
  bool empty() const { return path_.empty(); }
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

  // Makes the folder and the missing folders above it, up to the home (which it never makes).
  bool make(std::string& error) const;

  enum class Read { Ok, Missing, Foreign, Failed };
  // A file whole: Foreign when it is no regular file or longer than limit.
  Read read(std::string_view name, std::size_t limit, std::string& text, std::string& error) const;
  // Writes text beside the file and renames it over the file: a reader sees the old or the new.
  bool replace(std::string_view name, std::string_view text, std::string& error) const;

  enum class Append { Ok, Foreign, Failed };
  // Adds a line in one write at the file's end, beginning a new or empty file with header, and
  // first cuts off a torn last line (a write that failed half-way). Foreign when the file does
  // not begin with header. To be called under the folder's lock.
  Append append(std::string_view name, std::string_view header, std::string_view line,
                std::string& error) const;

  // Renames the file to NAME.bad-YYYYMMDD-HHMMSS (with -2, -3, ... if taken); the new path,
  // or empty and the error.
  std::string set_aside(std::string_view name, std::string& error) const;

 private:
  std::string path_;
  std::string must_exist_;  // the home, or the folder above $XDG_STATE_HOME
};

// The folder's lock while it lives: taken without blocking, retried for about two seconds, so
// a game never freezes on another that holds it.
class FolderLock {
 public:
  explicit FolderLock(const StateFolder& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return held_; }
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  bool held_ = false;
  std::string error_;
};

}  // namespace typer
