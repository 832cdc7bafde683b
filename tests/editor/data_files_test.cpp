// Where the data files are looked for when the current directory is one that others share
// (mode 1777, as /tmp): only a regular file of the user's own or root's counts there, else the
// next place. The other users are bare user ids taken on in a child process; needs root.
#include "core/data_files.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "test_kit.h"

namespace zgr::testing {
namespace {

constexpr uid_t kRoot = 0;
constexpr uid_t kUser = 61001;   // who runs the editor
constexpr uid_t kOther = 61002;  // who planted something in the shared directory

// data_file_path("zgr.typ", dirs) as `uid` with `cwd` as the current directory.
std::string looked_up_as(uid_t uid, const fs::path& cwd, const std::vector<std::string>& dirs) {
  int out[2];
  if (::pipe(out) != 0) return "(no pipe)";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 ||
        ::setresuid(uid, uid, uid) != 0 || ::chdir(cwd.c_str()) != 0)
      ::_exit(1);
    const std::string path = data_file_path("zgr.typ", dirs);
    const bool sent = ::write(out[1], path.data(), path.size()) == ssize_t(path.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(out[1]);
  std::string path;
  char buffer[512];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) path.append(buffer, n);
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? path : "(the lookup failed)";
}

void own(const fs::path& p, uid_t uid) {
  ASSERT_EQ(::lchown(p.c_str(), uid, uid), 0) << p;
}

TEST(DataFilesInASharedDirectory, OnlyARegularFileOfTheUserOrRootIsTakenFromThere) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as two other users needs root";
  enum class Here { Nothing, File, Directory, Pipe, Link, DanglingLink };
  struct Case {
    const char* what;
    Here here;
    uid_t owner;         // of what stands in the current directory
    uid_t target_owner;  // of the file a link points to
    bool elsewhere;      // the next place has the file
    bool taken_here;
  };
  const Case cases[] = {
      {"the user's own file", Here::File, kUser, 0, true, true},
      {"root's file", Here::File, kRoot, 0, true, true},
      {"another user's file", Here::File, kOther, 0, true, false},
      {"the user's own directory", Here::Directory, kUser, 0, true, false},
      {"the user's own named pipe", Here::Pipe, kUser, 0, true, false},
      {"the user's link to root's file", Here::Link, kUser, kRoot, true, true},
      {"another user's link to root's file", Here::Link, kOther, kRoot, true, false},
      {"the user's link to another user's file", Here::Link, kUser, kOther, true, false},
      {"the user's dangling link", Here::DanglingLink, kUser, 0, true, false},
      {"nothing here", Here::Nothing, 0, 0, true, false},
      // With no copy anywhere else the user's own broken entry is what gets reported...
      {"the user's directory, no copy elsewhere", Here::Directory, kUser, 0, false, true},
      {"nothing anywhere", Here::Nothing, 0, 0, false, true},
  };
  ScratchDir scratch;
  ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
  const fs::path shared = scratch.path() / "shared", next = scratch.path() / "next";
  const fs::path real = scratch.path() / "real.typ";
  write_bytes(real, "font");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(shared);
    fs::remove_all(next);
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    fs::create_directory(next);
    ASSERT_EQ(::chmod(next.c_str(), 0755), 0);  // the user reaches it whatever the umask
    if (c.elsewhere) write_bytes(next / "zgr.typ", "font");
    const fs::path here = shared / "zgr.typ";
    switch (c.here) {
      case Here::Nothing:
        break;
      case Here::File:
        write_bytes(here, "planted");
        break;
      case Here::Directory:
        fs::create_directory(here);
        break;
      case Here::Pipe:
        ASSERT_EQ(::mkfifo(here.c_str(), 0644), 0);
        break;
      case Here::Link:
        fs::create_symlink(real, here);
        own(real, c.target_owner);
        break;
      case Here::DanglingLink:
        fs::create_symlink(scratch.path() / "nowhere", here);
        break;
    }
    if (c.here != Here::Nothing) own(here, c.owner);
    const std::string got = looked_up_as(kUser, shared, {next.string()});
    EXPECT_EQ(got, c.taken_here ? "zgr.typ" : (next / "zgr.typ").string());
  }
}

// ...but another user's file is never read, even when there is nowhere else to look.
TEST(DataFilesInASharedDirectory, AnotherUsersFileIsNotTakenWhenNoOtherPlaceHasOne) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as two other users needs root";
  ScratchDir scratch;
  ASSERT_EQ(::chmod(scratch.path().c_str(), 01777), 0);
  write_bytes("zgr.typ", "planted");
  own("zgr.typ", kOther);
  for (const std::vector<std::string>& dirs :
       {std::vector<std::string>{}, std::vector<std::string>{(scratch.path() / "none").string()}}) {
    const std::string got = looked_up_as(kUser, scratch.path(), dirs);
    EXPECT_NE(got, "zgr.typ");
    EXPECT_FALSE(fs::exists(fs::path(got)) && fs::equivalent(fs::path(got), "zgr.typ")) << got;
  }
}

}  // namespace
}  // namespace zgr::testing
