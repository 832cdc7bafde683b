// Resolution of a save's symbolic links one name at a time, so that each link can be judged by
// where it stands and who made it before it is followed.
#include "follow_links.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <string>

#include "byte_sink.h"

namespace zgr::rt {
namespace {

constexpr int kMostLinks = 40;  // the kernel's own limit on one path

std::deque<std::string> parts_of(const std::string& path) {
  std::deque<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

std::string joined(const std::string& dir, const std::string& part) {
  if (dir.empty()) return part;
  return dir == "/" ? "/" + part : dir + "/" + part;
}

// The parent of a directory that has no links left in it, so that ".." can be taken as written;
// above a relative start the ".." stays.
std::string parent_of(const std::string& dir) {
  if (dir.empty()) return "..";
  if (dir == "/") return dir;
  const std::size_t slash = dir.find_last_of('/');
  if (dir.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, "..") == 0)
    return dir + "/..";
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : dir.substr(0, slash);
}

// The kernel's rule: in a sticky directory that anybody may write, only a link of the follower
// or of the directory's owner is followed, so that nobody can lay one for another user.
bool may_follow(const std::string& dir, const struct stat& link) {
  struct stat st {};
  if (::stat(dir.empty() ? "." : dir.c_str(), &st) != 0) return false;
  const bool shared = (st.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
  return !shared || link.st_uid == ::geteuid() || link.st_uid == st.st_uid;
}

int read_link(const std::string& path, std::string& target) {
  target.assign(PATH_MAX, '\0');
  const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
  if (n < 0) return errno;
  if (static_cast<std::size_t>(n) == target.size()) return ENAMETOOLONG;
  target.resize(static_cast<std::size_t>(n));
  return 0;
}

}  // namespace

int follow_links(const std::string& name, std::string& resolved) {
  std::deque<std::string> rest = parts_of(name);
  std::string done = name.starts_with('/') ? "/" : "";
  std::string last_link;  // the link the whole name has come to, while its target is followed
  int links = 0;
  while (!rest.empty()) {
    const std::string part = std::move(rest.front());
    rest.pop_front();
    if (part == ".") continue;
    if (part == "..") {
      done = parent_of(done);
      continue;
    }
    const std::string path = joined(done, part);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      // A link that leads nowhere is replaced itself; a missing last name is a new file.
      if (!last_link.empty() || rest.empty()) {
        resolved = last_link.empty() ? path : last_link;
        return 0;
      }
      return ENOENT;
    }
    if (!S_ISLNK(st.st_mode)) {
      if (!rest.empty() && !S_ISDIR(st.st_mode)) return ENOTDIR;
      done = path;
      continue;
    }
    if (++links > kMostLinks) return ELOOP;
    if (!may_follow(done, st)) return kRefusedLink;
    std::string target;
    if (const int error = read_link(path, target); error != 0) return error;
    if (rest.empty()) last_link = path;
    const std::deque<std::string> more = parts_of(target);
    rest.insert(rest.begin(), more.begin(), more.end());
    if (target.starts_with('/')) done.assign(1, '/');
  }
  resolved = done.empty() ? "." : done;
  return 0;
}

}  // namespace zgr::rt
