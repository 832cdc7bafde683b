/*
 * Finds and makes the state folder, and reads, replaces, extends or renames single files in it by
 * direct system calls. Whole files are replaced through a temporary and a rename; a growing file
 * is extended in place, after any unfinished last line is cut off. Failures come back as a result
 * value with a Russian message built from errno, so errno is saved wherever a cleanup call could
 * change it. The file operations do not lock: a caller that writes must hold a FolderLock for the
 * whole of its read and write.
 */
#include "state_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace typer {
namespace {

// One try every 20 ms for 2000 ms makes about a hundred tries before the lock is given up.
constexpr auto kLockPatience = std::chrono::milliseconds(2000);
constexpr auto kLockRetry = std::chrono::milliseconds(20);
constexpr std::size_t kTornTailLimit = 1 << 16;

std::string quoted(const std::string& path) {
  return "«" + path + "»";
}

bool is_directory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// write may take only part of the text, so the rest is offered again. On failure errno tells the
// caller why, and part of the text may already be in the file.
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno; without this the message would name some older error.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The folder's own entry on the disk, so a rename in it outlives a crash.
void sync_folder(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Where the last complete line of a file ends (0: none), looking back at most a limit.
bool end_of_last_line(int fd, off_t size, off_t& end) {
  const off_t from = size > static_cast<off_t>(kTornTailLimit) ? size - kTornTailLimit : 0;
  std::string tail(static_cast<std::size_t>(size - from), '\0');
  if (pread(fd, tail.data(), tail.size(), from) != static_cast<ssize_t>(tail.size())) return false;
  const std::size_t newline = tail.rfind('\n');
  if (newline == std::string::npos) return false;
  end = from + static_cast<off_t>(newline) + 1;
  return true;
}

}  // namespace

std::string failure_text(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "нет доступа";
    case EROFS:
      return "файловая система только для чтения";
    case ENOSPC:
      return "нет места на диске";
    case EDQUOT:
      return "превышена дисковая квота";
    case ENOENT:
      return "нет такого файла или каталога";
    case ENOTDIR:
      return "часть пути — не каталог";
    case EIO:
      return "ошибка ввода-вывода";
    case ENAMETOOLONG:
      return "слишком длинное имя";
    default:
      return std::strerror(error);
  }
}

StateFolder StateFolder::from_environment(std::string& why) {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') {  // a relative one is to be passed over
    std::string base(state);
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    const std::size_t slash = base.rfind('/');
    // Only the parent of the given folder has to exist: for /home/u/.state that is /home/u, and
    // make may create .state itself. The slash test keeps "/" for a folder directly under the
    // root, where the substring would be empty.
    return StateFolder(base + "/typer", slash == 0 ? "/" : base.substr(0, slash));
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    why = "не задан домашний каталог (переменная HOME)";
    return {};
  }
  std::string base(home);
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return StateFolder(base + "/.local/state/typer", base);
}

// Creates the missing folders below must_exist_ one by one. From /home/u to
// /home/u/.local/state/typer these are .local, .local/state and .local/state/typer, each open to
// its owner alone.
bool StateFolder::make(std::string& error) const {
  if (is_directory(path_)) return true;
  if (!is_directory(must_exist_)) {
    error = "нет каталога " + quoted(must_exist_);
    return false;
  }
  for (std::size_t at = must_exist_.size() + 1; at <= path_.size(); ++at) {
    if (at != path_.size() && path_[at] != '/') continue;
    const std::string part = path_.substr(0, at);
    // EEXIST is no failure: the folder may be an old one or just made by another game. A plain
    // file of that name gives it too, which the check after the loop catches.
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "не удаётся создать каталог " + quoted(part) + ": " + failure_text(errno);
      return false;
    }
  }
  if (!is_directory(path_)) {
    error = quoted(path_) + " — не каталог";
    return false;
  }
  return true;
}

StateFolder::Read StateFolder::read(std::string_view name, std::size_t limit, std::string& text,
                                    std::string& error) const {
  const std::string path = file(name);
  // O_NONBLOCK keeps the open from hanging on a named pipe that has no writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return Read::Missing;
    if (errno == ENXIO || errno == EISDIR) return Read::Foreign;  // a socket, a folder
    error = "не удаётся прочитать " + quoted(path) + ": " + failure_text(errno);
    return Read::Failed;
  }
  struct stat st;
  // A folder can be opened for reading, so the type is checked here. Testing the size first also
  // bounds the memory taken below.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > limit) {
    close(fd);
    return Read::Foreign;
  }
  text.assign(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "не удаётся прочитать " + quoted(path) + ": " + failure_text(errno);
      close(fd);
      return Read::Failed;
    }
    if (n == 0) break;  // shortened meanwhile
    got += static_cast<std::size_t>(n);
  }
  // A file shortened during the read would otherwise leave zero bytes at the end of text.
  text.resize(got);
  close(fd);
  return Read::Ok;
}

// The temporary lies in the same folder, so rename swaps it in as one step: a reader finds the old
// text or the new one, not a mixture.
bool StateFolder::replace(std::string_view name, std::string_view text, std::string& error) const {
  const std::string path = file(name);
  const std::string temporary = path + ".tmp-" + std::to_string(getpid());
  unlink(temporary.c_str());  // left by a crashed run of the same number
  const int fd =
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  // The data must be on the disk before the rename, or a crash could leave the new name on an
  // incomplete file.
  bool ok = fd >= 0 && write_all(fd, text) && fsync(fd) == 0;
  // Taken before close and unlink can change errno. If ok is still true at the message, it was
  // rename that failed.
  const int failure = errno;
  if (fd >= 0 && close(fd) != 0 && ok) ok = false;
  if (ok && rename(temporary.c_str(), path.c_str()) == 0) {
    sync_folder(path_);
    return true;
  }
  error = "не удаётся записать " + quoted(path) + ": " + failure_text(ok ? errno : failure);
  unlink(temporary.c_str());
  return false;
}

// Needs the folder's lock: cutting the tail would otherwise remove a line another game is just
// writing.
StateFolder::Append StateFolder::append(std::string_view name, std::string_view header,
                                        std::string_view line, std::string& error) const {
  const std::string path = file(name);
  const int fd = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EISDIR || errno == ENXIO) return Append::Foreign;
    error = "не удаётся записать " + quoted(path) + ": " + failure_text(errno);
    return Append::Failed;
  }
  struct stat st;
  std::string text;
  off_t keep = 0;
  Append result = Append::Ok;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result = Append::Foreign;
  } else if (st.st_size == 0) {
    text = std::string(header) + "\n";
  } else {
    // The line end is compared along with the header, so a first line that merely begins with the
    // header does not pass.
    std::string first(header.size() + 1, '\0');
    if (pread(fd, first.data(), first.size(), 0) != static_cast<ssize_t>(first.size()) ||
        first != std::string(header) + "\n" || !end_of_last_line(fd, st.st_size, keep))
      result = Append::Foreign;
    else if (keep != st.st_size && ftruncate(fd, keep) != 0)
      result = Append::Failed;
  }
  if (result == Append::Ok) {
    text += std::string(line) + "\n";
    if (!write_all(fd, text) || fsync(fd) != 0) {
      result = Append::Failed;
      const int failure = errno;
      // Takes back a half-written line, so the file ends where it did before: at 0 if it was
      // empty, else after its last complete line. If 250 bytes ended in a torn line of 50, keep is
      // 200.
      [[maybe_unused]] const int cut = ftruncate(fd, st.st_size == 0 ? 0 : keep);
      errno = failure;
    }
  }
  if (result == Append::Failed)
    error = "не удаётся записать " + quoted(path) + ": " + failure_text(errno);
  close(fd);
  return result;
}

std::string StateFolder::set_aside(std::string_view name, std::string& error) const {
  const std::string path = file(name);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, ".bad-%Y%m%d-%H%M%S", &local);
  for (int n = 1; n < 100; ++n) {
    // The second try within the same second adds "-2", as in history.bad-20270110-140322-2.
    const std::string aside = path + stamp + (n == 1 ? "" : "-" + std::to_string(n));
    // RENAME_NOREPLACE fails with EEXIST where a plain rename would overwrite a file set aside
    // earlier.
    if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
      return aside;
    if (errno == EINVAL || errno == ENOSYS) {  // a file system without RENAME_NOREPLACE
      if (access(aside.c_str(), F_OK) == 0) continue;
      if (rename(path.c_str(), aside.c_str()) == 0) return aside;
    }
    // Another number helps only when the name is taken; other errors would come back each time.
    if (errno != EEXIST) break;
  }
  error = "переименовать его не удаётся: " + failure_text(errno);
  return {};
}

// The lock has a file of its own because replace puts a new file under the old name, and a lock on
// the old one would no longer keep others out. The constructor can fail, so callers that write ask
// held() first.
FolderLock::FolderLock(const StateFolder& folder) {
  const std::string path = folder.file("lock");
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    error_ = "не удаётся открыть " + quoted(path) + ": " + failure_text(errno);
    return;
  }
  const auto give_up = std::chrono::steady_clock::now() + kLockPatience;
  // held_ takes the result of the comparison, so it is true only once flock has succeeded. LOCK_NB
  // makes flock return at once, which lets the loop keep its own time limit.
  while (!(held_ = flock(fd_, LOCK_EX | LOCK_NB) == 0)) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      error_ = "не удаётся занять " + quoted(path) + ": " + failure_text(errno);
      return;
    }
    if (std::chrono::steady_clock::now() >= give_up) {
      error_ = "каталог " + quoted(folder.path()) + " занят другой игрой";
      return;
    }
    std::this_thread::sleep_for(kLockRetry);
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) close(fd_);  // closing lets the lock go
}

}  // namespace typer
