// The file sink behind BSAVE: a temporary file, fsync, rename; in place only as a last resort.
#include "byte_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(temp_.c_str());
  }
  int write(std::span<const std::uint8_t> bytes) override { return write_all(fd_, bytes); }
  int commit() override {
    if (::fsync(fd_) != 0) return errno;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return errno;
    if (::rename(temp_.c_str(), name_.c_str()) != 0) return errno;
    committed_ = true;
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
  static unsigned counter = 0;
  int fd = -1, open_error = 0;
  std::string temp;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    // A short name of our own, so that a long but valid picture name still gets its temporary.
    temp = directory_of(name) + "/.zgr-save-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    open_error = fd < 0 ? errno : 0;
    if (fd < 0 && open_error != EEXIST) break;
  }
  if (fd >= 0) {
    // A replaced picture keeps the permissions it had.
    if (exists) ::fchmod(fd, old.st_mode & 07777);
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
