// The file sink behind BSAVE: a temporary file, fsync, rename; in place only as a last resort.
#include "byte_sink.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace zgr::rt {
namespace {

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

class ReplacingSink : public ByteSink {
 public:
  ReplacingSink(int fd, std::string temp, std::string name)
      : fd_(fd), temp_(std::move(temp)), name_(std::move(name)) {}
  ~ReplacingSink() override {
    // Removed before it is closed, while its lock still keeps the next saver of the name off.
    if (!committed_) ::unlink(temp_.c_str());
    if (fd_ >= 0) ::close(fd_);
  }
  int write(std::span<const std::uint8_t> bytes) override { return write_all(fd_, bytes); }
  int commit() override {
    if (::fsync(fd_) != 0) return errno;
    // Renamed while still open, so its lock keeps a second saver of the name off it until it
    // is the picture.
    if (::rename(temp_.c_str(), name_.c_str()) != 0) return errno;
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
  int fd_;
  std::string temp_, name_;
  bool committed_ = false;
};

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

// A picture reached through a symbolic link is replaced where it lives; the link stays.
std::string link_target(const std::string& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
  char* resolved = ::realpath(name.c_str(), nullptr);
  if (!resolved) return name;
  std::string target(resolved);
  std::free(resolved);
  return target;
}

// The temporary of a picture is named after it, one per picture and directory: a save cut short
// leaves at most that one behind, and the next save of the name takes it over. A name too long
// to bear the prefix and suffix gets a short one made from a hash of it.
std::string temporary_for(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  const std::string dir = directory_of(name);
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  std::string temp = "." + base + ".zgr-save";
  if (temp.size() > NAME_MAX) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : base) hash = (hash ^ c) * 1099511628211ull;
    temp = ".zgr-save-" + std::to_string(hash);
  }
  return (dir == "/" ? "/" : dir + "/") + temp;
}

// Opens the temporary for writing, empty, and locked against another saver of the same name
// (who waits for this save to end). A temporary renamed away by the saver before us while we
// waited for its lock is not ours to write: open afresh. A file system without locks still saves.
int open_temporary(const std::string& temp, int* error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0) {
      *error = errno;
      // A stale temporary left by someone else, which this user may not write: start afresh.
      if (errno == EACCES && attempt == 0 && ::unlink(temp.c_str()) == 0) continue;
      return -1;
    }
    int locked = 0;
    while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    struct stat opened {
    }, now{};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      *error = S_ISREG(opened.st_mode) ? errno : EACCES;
      ::close(fd);
      return -1;
    }
    if (locked == 0 && (::stat(temp.c_str(), &now) != 0 || now.st_ino != opened.st_ino ||
                        now.st_dev != opened.st_dev)) {
      ::close(fd);
      continue;
    }
    if (::ftruncate(fd, 0) != 0) {
      *error = errno;
      ::close(fd);
      return -1;
    }
    return fd;
  }
  *error = EBUSY;
  return -1;
}

}  // namespace

std::unique_ptr<ByteSink> open_replacing_file(const std::string& link, int* error) {
  const std::string name = link_target(link);
  struct stat old {};
  const bool exists = ::stat(name.c_str(), &old) == 0;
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
  const std::string temp = temporary_for(name);
  const int fd = open_temporary(temp, &open_error);
  if (fd >= 0) {
    // A replaced picture keeps its owner and group where this user may give them (root always,
    // others their own groups), then the permissions it had.
    if (exists) {
      const bool kept = ::fchown(fd, old.st_uid, old.st_gid) == 0 ||
                        ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
      (void)kept;  // else the new picture is this user's, as any file they create
      ::fchmod(fd, old.st_mode & 07777);
    }
    return std::make_unique<ReplacingSink>(fd, temp, name);
  }
  if (exists && (open_error == EACCES || open_error == EPERM || open_error == EROFS)) {
    const int in_place = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
    if (in_place >= 0) return std::make_unique<InPlaceSink>(in_place);
    *error = errno;
    return nullptr;
  }
  *error = open_error;
  return nullptr;
}

}  // namespace zgr::rt
