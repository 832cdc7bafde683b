// The file sink behind BSAVE: a temporary file, fsync, rename; in place only as a last resort.
#include "byte_sink.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "follow_links.h"

namespace zgr::rt {
namespace {

using Clock = std::chrono::steady_clock;

// Long enough for another editor's save to end, short enough that a lock nobody lets go of
// holds the editor up only for a moment.
constexpr auto kLockWait = std::chrono::seconds(2);
constexpr auto kLockRetry = std::chrono::milliseconds(10);

// Never a link, never waiting for a pipe's reader, never a controlling terminal.
constexpr int kTemporaryFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

int write_all(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;  // the device took nothing more
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

std::string directory_of(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

class InPlaceSink : public ByteSink {
 public:
  explicit InPlaceSink(int fd) : fd_(fd) {}
  ~InPlaceSink() override {
    if (fd_ >= 0) ::close(fd_);
  }
  int write(std::span<const std::uint8_t> bytes) override {
    written_ += static_cast<off_t>(bytes.size());
    return write_all(fd_, bytes);
  }
  int commit() override {
    // The file was opened without truncating so that a failed open keeps it; cut it now.
    if (::ftruncate(fd_, written_) != 0) return errno;
    if (::fsync(fd_) != 0) return errno;
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) != 0 ? errno : 0;
  }

 private:
  int fd_;
  off_t written_ = 0;
};

// The old picture itself, opened for writing over; only a plain file, never through a link.
std::unique_ptr<InPlaceSink> open_in_place(const std::string& name, int* error) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
    return std::make_unique<InPlaceSink>(fd);
  *error = fd < 0 ? errno : EACCES;
  if (fd >= 0) ::close(fd);
  return nullptr;
}

// Copies what file `from` holds, from its start, into `to`; 0 or an errno.
int copy_from_start(int from, ByteSink& to) {
  std::array<std::uint8_t, 16384> chunk;
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(from, chunk.data(), chunk.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    if (const int error = to.write({chunk.data(), static_cast<std::size_t>(n)}); error != 0)
      return error;
    at += n;
  }
}

class ReplacingSink : public ByteSink {
 public:
  ReplacingSink(int fd, std::string temp, std::string name, std::optional<struct stat> old,
                mode_t new_mode)
      : fd_(fd), temp_(std::move(temp)), name_(std::move(name)), old_(old), new_mode_(new_mode) {}
  ~ReplacingSink() override {
    // Removed before it is closed, while its lock still keeps the next saver of the name off.
    if (!committed_) ::unlink(temp_.c_str());
    if (fd_ >= 0) ::close(fd_);
  }
  int write(std::span<const std::uint8_t> bytes) override { return write_all(fd_, bytes); }
  int commit() override {
    take_over_owner_and_mode();
    if (::fsync(fd_) != 0) return errno;
    // Renamed while still open, so its lock keeps a second saver of the name off it until it
    // is the picture.
    if (::rename(temp_.c_str(), name_.c_str()) != 0) {
      const int error = errno;
      // A directory that takes no rename (read-only, or sticky over another user's picture)
      // may still let the picture be written over where it stands.
      if (!old_ || (error != EACCES && error != EPERM && error != EROFS)) return error;
      return commit_in_place();
    }
    committed_ = true;
    ::close(fd_);
    fd_ = -1;
    // The rename itself should outlive a crash too; a directory that cannot be synced is no
    // reason to report a failure, the picture is already in place.
    const int dir = ::open(directory_of(name_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
    return 0;
  }

 private:
  // The temporary stays the user's alone until it is complete; then a replaced picture keeps
  // its owner and group where this user may give them (root always, others their own
  // groups), and the permissions it had. A new one gets what any new file of the user's gets.
  void take_over_owner_and_mode() {
    if (!old_) {
      ::fchmod(fd_, new_mode_);
      return;
    }
    const bool kept = ::fchown(fd_, old_->st_uid, old_->st_gid) == 0 ||
                      ::fchown(fd_, static_cast<uid_t>(-1), old_->st_gid) == 0;
    (void)kept;  // else the new picture is this user's, as any file they create
    ::fchmod(fd_, old_->st_mode & 07777);
  }
  int commit_in_place() {
    int error = 0;
    std::unique_ptr<InPlaceSink> in_place = open_in_place(name_, &error);
    if (!in_place) return error;
    if ((error = copy_from_start(fd_, *in_place)) != 0) return error;
    return in_place->commit();
  }

  int fd_;
  std::string temp_, name_;
  std::optional<struct stat> old_;
  mode_t new_mode_;
  bool committed_ = false;
};

// The temporary of a picture is named after it, one per picture and directory: a save cut short
// leaves at most that one behind, and the next save of the name takes it over. A name too long
// to bear the prefix and suffix gets a short one made from a hash of it. `extra` makes another
// name for the same picture.
std::string temporary_for(const std::string& name, const std::string& extra = "") {
  const std::size_t slash = name.find_last_of('/');
  const std::string dir = directory_of(name);
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  std::string temp = "." + base + ".zgr-save" + extra;
  if (temp.size() > NAME_MAX) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : base) hash = (hash ^ c) * 1099511628211ull;
    temp = ".zgr-save-" + std::to_string(hash) + extra;
  }
  return (dir == "/" ? "/" : dir + "/") + temp;
}

// Only the user's own plain file with no other name may take the picture: another user's
// file would get it (and could keep a descriptor to the picture), a second name of one of the
// user's files would have that file overwritten.
bool own_private_file(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink <= 1;
}

bool still_named(const std::string& path, const struct stat& opened) {
  struct stat now {};
  return ::lstat(path.c_str(), &now) == 0 && now.st_ino == opened.st_ino &&
         now.st_dev == opened.st_dev;
}

// Takes the lock of an open temporary without blocking, trying again until the deadline: 0
// once locked (or on a file system without locks, which still saves), EBUSY after it.
int lock_until(int fd, Clock::time_point deadline) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return 0;
    if (Clock::now() >= deadline) return EBUSY;
    std::this_thread::sleep_for(kLockRetry);
  }
}

// Opens the picture's own temporary, empty and locked against another saver of the same name
// (who waits for this save to end). A temporary renamed away by the saver before us while we
// waited for its lock is not ours to write: open afresh. -1 and *error when the name holds
// anything but the user's private file (EEXIST), or the lock stays taken (EBUSY).
int open_own_temporary(const std::string& temp, int* error) {
  const Clock::time_point deadline = Clock::now() + kLockWait;
  for (;;) {
    const int fd = ::open(temp.c_str(), kTemporaryFlags | O_CREAT, 0600);
    if (fd < 0) {
      *error = errno;
      return -1;
    }
    struct stat opened {};
    int failed = ::fstat(fd, &opened) != 0 ? errno : own_private_file(opened) ? 0 : EEXIST;
    if (failed == 0) failed = lock_until(fd, deadline);
    if (failed == 0 && !still_named(temp, opened)) {
      ::close(fd);
      if (Clock::now() < deadline) continue;
      failed = EBUSY;
    }
    if (failed == 0 && ::ftruncate(fd, 0) != 0) failed = errno;
    if (failed == 0) return fd;
    ::close(fd);
    *error = failed;
    return -1;
  }
}

// A temporary under a name nobody could have laid in wait, for when the picture's own
// temporary is taken by something that is not the user's.
int open_fresh_temporary(const std::string& name, std::string& temp, int* error) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::uint64_t random = 0;
    if (::getentropy(&random, sizeof random) != 0)
      random = static_cast<std::uint64_t>(Clock::now().time_since_epoch().count()) ^
               (static_cast<std::uint64_t>(::getpid()) << 40);
    temp = temporary_for(name, "-" + std::to_string(random));
    const int fd = ::open(temp.c_str(), kTemporaryFlags | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) return fd;
    *error = errno;
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// What a new file of this user's gets: everything the process's file mode mask allows. A mask
// that leaves the owner neither reading nor writing is none a file system applies (the browser
// build's C library answers 0777, and its file system applies no mask): then the owner's alone.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return (mask & 0600) == 0600 ? 0600 : 0666 & ~mask;
}

}  // namespace

std::unique_ptr<ByteSink> open_replacing_file(const std::string& link, int* error) {
  std::string name;
  if (const int refused = follow_links(link, name); refused != 0) {
    *error = refused;
    return nullptr;
  }
  struct stat old {};
  const bool exists = ::lstat(name.c_str(), &old) == 0 && !S_ISLNK(old.st_mode);
  if (exists && S_ISDIR(old.st_mode)) {
    *error = EISDIR;
    return nullptr;
  }
  // A pipe or a device under the name is no picture to replace.
  if (exists && !S_ISREG(old.st_mode)) {
    *error = EACCES;
    return nullptr;
  }
  // A read-only picture is not replaced, even by a user whom the system would let do it: the
  // rename below would not ask.
  if (exists && ((old.st_mode & 0222) == 0 || ::access(name.c_str(), W_OK) != 0)) {
    *error = (old.st_mode & 0222) == 0 ? EACCES : errno;
    return nullptr;
  }
  int open_error = 0;
  std::string temp = temporary_for(name);
  int fd = open_own_temporary(temp, &open_error);
  // Another user's file, a link, a pipe, ... under the temporary's name: left as it is.
  if (fd < 0 && open_error != EBUSY) fd = open_fresh_temporary(name, temp, &open_error);
  if (fd >= 0) {
    const std::optional<struct stat> replaced = exists ? std::optional(old) : std::nullopt;
    return std::make_unique<ReplacingSink>(fd, temp, name, replaced, new_file_mode());
  }
  if (exists && (open_error == EACCES || open_error == EPERM || open_error == EROFS))
    return open_in_place(name, error);
  *error = open_error;
  return nullptr;
}

}  // namespace zgr::rt
