// Saves in a directory two users share (mode 1777, as /tmp): the planted symbolic link, the
// temporary another user made, the lock another process holds, and the rename a read-only or
// sticky directory refuses. The other users are bare user ids with no account, taken on in a
// child process; the tests that need them need root and skip without it.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/files.h"

namespace zgr::rt {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr uid_t kRoot = 0;
constexpr uid_t kSaver = 61001;  // the user who saves
constexpr uid_t kOther = 61002;  // the user who plants things in the shared directory

Bytes read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const fs::path& p, const Bytes& b, uid_t owner, mode_t mode) {
  {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  ASSERT_EQ(::chown(p.c_str(), owner, owner), 0);
  ASSERT_EQ(::chmod(p.c_str(), mode), 0);
}

struct stat lstat_of(const fs::path& p) {
  struct stat st {};
  ::lstat(p.c_str(), &st);
  return st;
}

// Runs `body` in a child process as `uid` (root stays root) and returns what it returned.
int as_user(uid_t uid, const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (uid != kRoot && (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 ||
                         ::setresuid(uid, uid, uid) != 0))
      ::_exit(250);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A picture of one byte value throughout, as its file holds it.
Bytes picture_of(std::uint8_t value) {
  DisplayMemory screen{};
  screen.fill(value);
  return picture_file_bytes(screen);
}

// Saves a picture of `value` under `name` as `uid`; the first failure number, or 0.
int save_as(uid_t uid, const std::string& name, std::uint8_t value = 0x5A) {
  return as_user(uid, [&] {
    DisplayMemory screen{};
    screen.fill(value);
    Failures failures;
    int first = 0;
    failures.install([&](int n) { first = first ? first : n; });
    FileServices files(screen, failures);
    files.BSAVE(name);
    return first;
  });
}

// A scratch tree: `shared` (root's, mode 1777 unless a test changes it) and `home` (the
// saver's own directory), reachable by every user.
class SharedDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as two other users needs root";
    std::string pattern = (fs::temp_directory_path() / "zgr-shared-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
    fs::create_directory(shared());
    ASSERT_EQ(::chmod(shared().c_str(), 01777), 0);
    fs::create_directory(home());
  }
  void TearDown() override {
    std::error_code ec;
    if (!root_.empty()) ::chmod(home().c_str(), 0755);
    if (!root_.empty()) fs::remove_all(root_, ec);
  }
  fs::path shared() const { return root_ / "shared"; }
  fs::path home() const { return root_ / "home"; }
  void give_home_to(uid_t uid) { ASSERT_EQ(::chown(home().c_str(), uid, uid), 0); }
  std::vector<std::string> entries(const fs::path& dir) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
};

// The kernel's own rule for symbolic links in a sticky world-writable directory, applied to
// the saver's own resolution: only a link of the saver or of the directory's owner is followed.
TEST_F(SharedDirectoryTest, LinkOfAnotherUserInAStickyDirectoryIsNotFollowed) {
  struct Case {
    const char* what;
    mode_t shared_mode;
    uid_t saver, link_owner;
    bool through_directory;  // the link names a directory on the path, not the picture
    bool followed;
  };
  const Case cases[] = {
      {"another user's link, root saves", 01777, kRoot, kOther, false, false},
      {"another user's link, a user saves", 01777, kSaver, kOther, false, false},
      {"another user's link to a directory on the path", 01777, kRoot, kOther, true, false},
      {"the saver's own link", 01777, kSaver, kSaver, false, true},
      {"a link of the directory's owner", 01777, kSaver, kRoot, false, true},
      {"root's own link, root saves", 01777, kRoot, kRoot, true, true},
      {"another user's link where the directory is not sticky", 0777, kSaver, kOther, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(shared());
    fs::remove_all(home());
    fs::create_directory(shared());
    ASSERT_EQ(::chmod(shared().c_str(), c.shared_mode), 0);
    fs::create_directory(home());
    give_home_to(c.saver);
    const fs::path notes = home() / "notes.zgr";
    write_bytes(notes, {1, 2, 3}, c.saver, 0644);
    const fs::path link = shared() / (c.through_directory ? "sub" : "pic.zgr");
    fs::create_symlink(c.through_directory ? home() : notes, link);
    ASSERT_EQ(::lchown(link.c_str(), c.link_owner, c.link_owner), 0);
    const std::string name = c.through_directory ? (link / "notes.zgr").string() : link.string();

    const int failure = save_as(c.saver, name);
    if (c.followed) {
      EXPECT_EQ(failure, 0);
      EXPECT_TRUE(read_bytes(notes) == picture_of(0x5A)) << "the file the link names is saved";
    } else {
      EXPECT_EQ(failure, 75) << "access denied";
      EXPECT_EQ(read_bytes(notes), (Bytes{1, 2, 3}));
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(entries(shared()), std::vector<std::string>{link.filename()});
    EXPECT_EQ(entries(home()), std::vector<std::string>{"notes.zgr"});
  }
}

// What another user left under the picture's temporary name never receives the picture: the
// save takes a fresh temporary of its own, and what stood there stays as it was.
TEST_F(SharedDirectoryTest, TemporaryTheSaverDoesNotOwnAloneIsNotWritten) {
  enum class Planted { OthersFile, HardLinkToSaversFile, OthersLink, OthersPipe, OthersDirectory };
  struct Case {
    const char* what;
    uid_t saver;
    Planted planted;
  };
  const Case cases[] = {
      {"another user's file open to all, root saves", kRoot, Planted::OthersFile},
      {"another user's file open to all, a user saves", kSaver, Planted::OthersFile},
      {"a second name of the saver's own file", kRoot, Planted::HardLinkToSaversFile},
      {"a second name of a user's own file", kSaver, Planted::HardLinkToSaversFile},
      {"another user's symbolic link", kSaver, Planted::OthersLink},
      {"another user's named pipe", kSaver, Planted::OthersPipe},
      {"another user's directory", kSaver, Planted::OthersDirectory},
  };
  const std::string temp_name = ".pic.zgr.zgr-save";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(shared());
    fs::create_directory(shared());
    ASSERT_EQ(::chmod(shared().c_str(), 01777), 0);
    give_home_to(c.saver);
    const fs::path notes = home() / "notes.zgr";
    write_bytes(notes, {1, 2, 3}, c.saver, 0644);
    const fs::path temp = shared() / temp_name;
    switch (c.planted) {
      case Planted::OthersFile:
        write_bytes(temp, {9, 9}, kOther, 0666);
        break;
      case Planted::HardLinkToSaversFile:
        fs::create_hard_link(notes, temp);
        break;
      case Planted::OthersLink:
        fs::create_symlink(notes, temp);
        ASSERT_EQ(::lchown(temp.c_str(), kOther, kOther), 0);
        break;
      case Planted::OthersPipe:
        ASSERT_EQ(::mkfifo(temp.c_str(), 0666), 0);
        ASSERT_EQ(::chown(temp.c_str(), kOther, kOther), 0);
        break;
      case Planted::OthersDirectory:
        fs::create_directory(temp);
        ASSERT_EQ(::chown(temp.c_str(), kOther, kOther), 0);
        break;
    }
    const struct stat planted = lstat_of(temp);
    const Bytes planted_bytes = S_ISREG(planted.st_mode) ? read_bytes(temp) : Bytes{};

    const fs::path pic = shared() / "pic.zgr";
    for (std::uint8_t value : {0x11, 0x22}) {  // the first save and a later one
      EXPECT_EQ(save_as(c.saver, pic.string(), value), 0);
      EXPECT_TRUE(read_bytes(pic) == picture_of(value)) << "pic.zgr holds the picture";
      EXPECT_EQ(lstat_of(pic).st_uid, c.saver);
      EXPECT_EQ(lstat_of(temp).st_ino, planted.st_ino) << "the planted entry stays";
      if (S_ISREG(planted.st_mode)) {
        EXPECT_EQ(read_bytes(temp), planted_bytes);
        EXPECT_EQ(lstat_of(temp).st_uid, planted.st_uid);
      }
      EXPECT_EQ(read_bytes(notes), (Bytes{1, 2, 3}));
      EXPECT_EQ(entries(shared()), (std::vector<std::string>{temp_name, "pic.zgr"}));
    }
  }
}

// Where the directory takes no rename (no write permission, or a sticky directory and another
// user's picture), the save writes the picture in place, with or without a leftover temporary.
TEST_F(SharedDirectoryTest, DirectoryThatRefusesTheRenameStillTakesASaveInPlace) {
  struct Case {
    const char* what;
    bool sticky_and_others_picture;
    bool leftover;
  };
  const Case cases[] = {
      {"read-only directory, a temporary left from a killed save", false, true},
      {"read-only directory, no temporary", false, false},
      {"another user's picture open to all in a sticky directory", true, false},
      {"the same with a temporary left there", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::chmod(home().c_str(), 0755);
    fs::remove_all(home());
    fs::remove_all(shared());
    fs::create_directory(home());
    fs::create_directory(shared());
    ASSERT_EQ(::chmod(shared().c_str(), 01777), 0);
    give_home_to(kSaver);
    const fs::path dir = c.sticky_and_others_picture ? shared() : home();
    const fs::path pic = dir / "pic.zgr";
    const uid_t owner = c.sticky_and_others_picture ? kOther : kSaver;
    write_bytes(pic, Bytes(20000, 7), owner, 0666);
    if (c.leftover) write_bytes(dir / ".pic.zgr.zgr-save", Bytes(3, 1), kSaver, 0600);
    if (!c.sticky_and_others_picture) {
      ASSERT_EQ(::chmod(home().c_str(), 0555), 0);
    }
    const ino_t inode = lstat_of(pic).st_ino;

    EXPECT_EQ(save_as(kSaver, pic.string()), 0);
    EXPECT_TRUE(read_bytes(pic) == picture_of(0x5A)) << "the picture, cut to its length";
    EXPECT_EQ(lstat_of(pic).st_ino, inode);
    EXPECT_EQ(lstat_of(pic).st_uid, owner);
  }
}

// Another process holding the picture's lock (a read-only descriptor is enough) delays a save
// for about two seconds at most: then the save is reported as refused and the old picture
// stays. A lock let go in time lets the save through.
TEST(SaveLock, LockHeldElsewhereDelaysASaveAtMostAboutTwoSeconds) {
  struct Case {
    int hold_ms;
    int failure;
  };
  const Case cases[] = {{8000, 75}, {300, 0}};
  std::string pattern = (fs::temp_directory_path() / "zgr-lock-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const std::string pic = (dir / "pic.zgr").string();
  DisplayMemory screen{};
  Failures failures;
  std::vector<int> raised;
  failures.install([&](int n) { raised.push_back(n); });
  FileServices files(screen, failures);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hold_ms);
    screen.fill(0x33);
    files.BSAVE(pic);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
      const int fd = ::open((dir / ".pic.zgr.zgr-save").c_str(), O_RDONLY | O_CREAT, 0644);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      (void)!::write(ready[1], "r", 1);
      ::poll(nullptr, 0, c.hold_ms);
      ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the holder took no lock";
    ::close(ready[0]);

    raised.clear();
    screen.fill(0xCC);
    const auto start = std::chrono::steady_clock::now();
    files.BSAVE(pic);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_EQ(raised, c.failure ? std::vector<int>{c.failure} : std::vector<int>{});
    EXPECT_TRUE(read_bytes(pic) == picture_of(c.failure ? 0x33 : 0xCC))
        << (c.failure ? "the old picture stays" : "the new picture is saved");
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// A new picture gets what any new file of the user's gets, though its temporary was the user's
// alone until it was complete.
TEST(NewPicture, GetsWhatTheFileModeMaskAllows) {
  std::string pattern = (fs::temp_directory_path() / "zgr-mask-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  DisplayMemory screen{};
  Failures failures;
  failures.install([](int n) { ADD_FAILURE() << "failure " << n; });
  FileServices files(screen, failures);
  for (const auto& [mask, mode] :
       {std::pair<mode_t, mode_t>{022, 0644}, {077, 0600}, {002, 0664}}) {
    const mode_t before = ::umask(mask);
    const fs::path pic = dir / ("mask" + std::to_string(mask) + ".zgr");
    files.BSAVE(pic.string());
    ::umask(before);
    EXPECT_EQ(lstat_of(pic).st_mode & 07777, mode) << "mask " << std::oct << mask;
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace zgr::rt
