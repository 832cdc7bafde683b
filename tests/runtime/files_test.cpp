// BSAVE and BLOAD against real files in a scratch directory, and against sinks that fail.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "runtime/files.h"

namespace zgr::rt {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened comes back as an empty vector, so callers check the size before
// they index.
Bytes read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The stream closes on return, so the bytes are in the file before a following BLOAD opens it.
void write_bytes(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Marker, segment 0xB800, offset and length, each word low byte first. For header(8000, 300) the
// last four bytes are 40 1F 2C 01.
Bytes header(int offset, int length) {
  return {0xFD,
          0x00,
          0xB8,
          static_cast<std::uint8_t>(offset & 0xFF),
          static_cast<std::uint8_t>(offset >> 8),
          static_cast<std::uint8_t>(length & 0xFF),
          static_cast<std::uint8_t>(length >> 8)};
}

// Display memory with guard bytes on both sides, so a write past either end shows.
struct GuardedScreen {
  std::uint8_t before[64];
  DisplayMemory mem;
  std::uint8_t after[64];
};

// The handler installed in SetUp records the number and returns, so a failed call comes back to
// the test and several failures can pile up in raised_. Tests that make more than one failing call
// clear it in between.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests running in parallel out of each other's directory; the
    // removal below clears what a crashed run with the same id may have left.
    dir_ = fs::temp_directory_path() /
           ("zgr-files-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::fill(std::begin(screen_.before), std::end(screen_.before), 0xA5);
    std::fill(std::begin(screen_.after), std::end(screen_.after), 0x5A);
    screen_.mem.fill(0);
    failures_.install([this](int n) { raised_.push_back(n); });
  }
  void TearDown() override {
    std::error_code ec;
    // One test takes write permission away from the directory, and its entries could not be
    // deleted without it. The error_code overloads keep the clean-up from throwing.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  bool guards_intact() const {
    for (std::uint8_t b : screen_.before)
      if (b != 0xA5) return false;
    for (std::uint8_t b : screen_.after)
      if (b != 0x5A) return false;
    return true;
  }
  // Names in the scratch directory, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    // directory_iterator gives no fixed order, so the names are sorted to compare with a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }
  void fill_pattern() {
    // 7 shares no factor with 256, so any 256 neighbouring bytes all differ and data shifted by a
    // few bytes cannot match.
    for (int i = 0; i < kDisplayBytes; ++i) screen_.mem[i] = static_cast<std::uint8_t>(i * 7 + 3);
  }

  fs::path dir_;
  GuardedScreen screen_;
  Failures failures_;
  std::vector<int> raised_;
  // Declared after screen_ and failures_, which it is built from.
  FileServices files_{screen_.mem, failures_};
};

TEST_F(FilesTest, SavedPictureIsHeaderDisplayMemoryAndEndByte) {
  fill_pattern();  // the two 192-byte gaps included
  files_.BSAVE(path("a.zgr"));
  EXPECT_TRUE(raised_.empty());
  const Bytes file = read_bytes(path("a.zgr"));
  // 7 header bytes, 16384 of display memory and 1 end byte.
  ASSERT_EQ(file.size(), 16392u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 7), header(0, 16384));
  EXPECT_TRUE(std::equal(screen_.mem.begin(), screen_.mem.end(), file.begin() + 7));
  EXPECT_EQ(file.back(), 0x1A);
  EXPECT_EQ(entries(), std::vector<std::string>{"a.zgr"}) << "no temporary is left behind";
}

TEST_F(FilesTest, SaveOfAPartRecordsItsOffsetAndLength) {
  fill_pattern();
  files_.BSAVE(path("part"), 8000, 300);
  const Bytes file = read_bytes(path("part"));
  ASSERT_EQ(file.size(), 7u + 300 + 1);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 7), header(8000, 300));
  EXPECT_TRUE(std::equal(file.begin() + 7, file.end() - 1, screen_.mem.begin() + 8000));
}

// 100 rows of 80 bytes fill 8000 of the 8192 bytes in a bank. The 192 left over are not visible,
// so a loss there would not show on the screen; comparing the whole memory finds it.
TEST_F(FilesTest, SaveThenLoadKeepsEveryByteIncludingTheGaps) {
  fill_pattern();
  const DisplayMemory before = screen_.mem;
  files_.BSAVE(path("round.zgr"));
  screen_.mem.fill(0);
  files_.BLOAD(path("round.zgr"), 0);
  EXPECT_TRUE(raised_.empty());
  EXPECT_EQ(screen_.mem, before);
}

TEST_F(FilesTest, SaveOfARangeOutsideDisplayMemoryFails) {
  // A start before the memory, a length one too long, a range ending one byte past the end (16000
  // + 385 = 16385) and a negative length. Each must be refused before a file is created, as the
  // empty directory shows afterwards.
  for (auto [offset, length] : {std::pair{-1, 10}, {0, 16385}, {16000, 385}, {0, -1}}) {
    raised_.clear();
    files_.BSAVE(path("bad"), offset, length);
    EXPECT_EQ(raised_, std::vector<int>{5}) << offset << "," << length;
  }
  EXPECT_TRUE(entries().empty());
}

struct LoadCase {
  const char* what;
  Bytes file;
  std::optional<int> offset;
  // Numbers expected in raised_, in order; empty when the load must succeed, even if it writes
  // nothing.
  std::vector<int> failures;
  int first_changed;  // first display byte the load writes, -1 for none
  int changed;        // how many bytes it writes
};

// The data bytes run from 0x80 to 0xE3 and then repeat, so they cannot be mistaken for the 0x11
// background or the 0x1A end byte. Pass false for end_byte to get a file that stops early.
Bytes with_data(Bytes head, std::size_t n, bool end_byte = true) {
  for (std::size_t i = 0; i < n; ++i) head.push_back(static_cast<std::uint8_t>(0x80 + i % 100));
  if (end_byte) head.push_back(0x1A);
  return head;
}

// The screen starts all 0x11; the file's data bytes are 0x80 and up, so what changed shows.
TEST_F(FilesTest, LoadFollowsTheHeaderAndNeverWritesOutsideDisplayMemory) {
  Bytes wrong_marker = with_data(header(0, 100), 100);
  wrong_marker[0] = 0xFE;
  // Data beyond the memory is dropped without a failure: 1000 bytes at 16000 store 384, since
  // 16000 + 384 = 16384. An empty file counts as a wrong marker (54), while a file that has the
  // marker but ends inside the header gives 62. A complete header with no data is accepted.
  const std::vector<LoadCase> cases = {
      {"whole picture", with_data(header(0, 16384), 16384), std::nullopt, {}, 0, 16384},
      {"header offset used", with_data(header(4000, 80), 80), std::nullopt, {}, 4000, 80},
      {"caller offset wins", with_data(header(4000, 80), 80), 160, {}, 160, 80},
      {"end byte is not data", with_data(header(0, 50), 50), std::nullopt, {}, 0, 50},
      {"short file loads what it holds", with_data(header(0, 16384), 100, false), 0, {}, 0, 100},
      {"length past display memory",
       with_data(header(16000, 1000), 1000),
       std::nullopt,
       {},
       16000,
       384},
      {"caller offset past the end", with_data(header(0, 100), 100), 20000, {}, -1, 0},
      {"wrong marker", wrong_marker, 0, {54}, -1, 0},
      {"empty file", {}, 0, {54}, -1, 0},
      {"header cut short", {0xFD, 0x00, 0xB8, 0x00}, 0, {62}, -1, 0},
      {"header only", header(0, 16384), 0, {}, -1, 0},
      {"negative offset", with_data(header(0, 10), 10), -5, {5}, -1, 0},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    screen_.mem.fill(0x11);
    raised_.clear();
    write_bytes(path("in.bin"), c.file);
    // The two forms differ: without an offset the one in the header is used, with one the header's
    // is ignored.
    if (c.offset)
      files_.BLOAD(path("in.bin"), *c.offset);
    else
      files_.BLOAD(path("in.bin"));
    EXPECT_EQ(raised_, c.failures);
    EXPECT_TRUE(guards_intact());
    for (int i = 0; i < kDisplayBytes; ++i) {
      const bool written =
          c.first_changed >= 0 && i >= c.first_changed && i < c.first_changed + c.changed;
      // The pattern is counted from the first byte written, not from the start of memory. In the
      // clipped case byte 16000 must be 0x80 and byte 16383 must be 0x80 + 383 % 100, which is
      // 0xD3.
      const std::uint8_t want =
          written ? static_cast<std::uint8_t>(0x80 + (i - c.first_changed) % 100) : 0x11;
      if (screen_.mem[i] != want) {
        ADD_FAILURE() << "display byte " << i << " is " << int(screen_.mem[i]);
        // One report per case is enough; a shifted load would otherwise print thousands.
        break;
      }
    }
  }
}

TEST_F(FilesTest, NamesThatCannotBeReachedGiveTheirFailureNumbers) {
  fs::create_directory(path("sub"));
  const DisplayMemory before = screen_.mem;
  // The system reports ENOENT both for a missing file and for a missing directory on the way to
  // it, yet the numbers here are 53 and 76, so the errno alone does not decide. A component of 300
  // characters is over the usual limit of 255.
  const std::vector<std::pair<std::string, int>> loads = {
      {path("missing.zgr"), 53},
      {path("nodir/missing.zgr"), 76},
      {path("sub"), 75},
      {"", 64},
      {path(std::string(300, 'n')), 64},
  };
  for (const auto& [name, number] : loads) {
    raised_.clear();
    files_.BLOAD(name, 0);
    EXPECT_EQ(raised_, std::vector<int>{number}) << "BLOAD " << name;
  }
  for (const auto& [name, number] : loads) {
    if (number == 53) continue;  // saving creates a missing file
    raised_.clear();
    files_.BSAVE(name);
    EXPECT_EQ(raised_, std::vector<int>{number}) << "BSAVE " << name;
  }
  EXPECT_EQ(screen_.mem, before);
  EXPECT_EQ(entries(), std::vector<std::string>{"sub"}) << "no temporaries are left behind";
}

// The editor's names are CP866; the file system sees them in UTF-8, so "А" (0x80, the one
// letter above ASCII the field takes) is the file manager's "А", not a stray byte 0x80.
TEST_F(FilesTest, NamesReachTheFileSystemInUtf8) {
  const std::string typed = path("\x80\x80.zgr");
  // U+0410 is D0 90 in UTF-8, so two typed bytes become four on the disk.
  const std::string on_disk = "\xD0\x90\xD0\x90.zgr";
  fill_pattern();
  files_.BSAVE(typed);
  EXPECT_TRUE(raised_.empty());
  EXPECT_EQ(entries(), std::vector<std::string>{on_disk});
  const DisplayMemory saved = screen_.mem;
  screen_.mem.fill(0);
  files_.BLOAD(typed, 0);
  EXPECT_TRUE(raised_.empty());
  EXPECT_EQ(screen_.mem, saved);
  write_bytes(path("\xD0\x90.typ"), {'a', '\r', '\n'});
  files_.OPEN_INPUT(path("\x80.typ"));
  // INPUT returns the line without its CR and LF.
  EXPECT_EQ(files_.INPUT(), "a");
  EXPECT_TRUE(raised_.empty());
  // A name with no file-system form is failure 64 for each service alike.
  for (const std::string& name : {std::string(), path(std::string("a\0b", 3))}) {
    raised_.clear();
    files_.BSAVE(name);
    files_.BLOAD(name);
    files_.OPEN_INPUT(name);
    EXPECT_EQ(raised_, (std::vector<int>{64, 64, 64}));
  }
  EXPECT_EQ(file_system_name("\x8F\xE0\xA8\xA2\xA5\xE2.zgr"), "Привет.zgr");
  // Paths found on the disk go through as they are: "Привет" in UTF-8 is no CP866 text.
  fs::create_directory(path("Привет"));
  write_bytes(path("Привет/zgr.typ"), {'b', '\r', '\n'});
  // SystemPath marks a name that is already in the file system's form. Passed as a plain string,
  // its UTF-8 bytes would be taken for CP866 and converted a second time.
  files_.OPEN_INPUT(SystemPath{path("Привет/zgr.typ")});
  EXPECT_EQ(files_.INPUT(), "b");
  // Segment 0xB800, offset 0, length 1 and one data byte, with no end byte after it; the load
  // below takes its offset from this header.
  write_bytes(path("Привет/zgr.scr"), {0xFD, 0, 0xB8, 0, 0, 1, 0, 0x42});
  files_.BLOAD(SystemPath{path("Привет/zgr.scr")});
  EXPECT_EQ(screen_.mem[0], 0x42);
  raised_.clear();
  files_.BLOAD(SystemPath{""});
  EXPECT_EQ(raised_, std::vector<int>{64});
}

// Opening a pipe for reading normally blocks until a writer appears, and /dev/zero has no end, so
// the file type has to be settled before any reading. A hang here is a failure too.
TEST_F(FilesTest, PipesAndDevicesAreNeitherReadNorReplaced) {
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0644), 0);
  for (const std::string& name : {path("pipe"), std::string("/dev/zero")}) {
    raised_.clear();
    files_.BLOAD(name, 0);  // must not wait for a writer or read for ever
    files_.OPEN_INPUT(name);
    EXPECT_EQ(raised_, (std::vector<int>{75, 75})) << name;
  }
  raised_.clear();
  files_.BSAVE(path("pipe"));
  EXPECT_EQ(raised_, std::vector<int>{75});
  // Moving a finished temporary over the name would have turned the pipe into a regular file.
  EXPECT_TRUE(fs::is_fifo(path("pipe")));
  EXPECT_EQ(entries(), std::vector<std::string>{"pipe"});
}

TEST_F(FilesTest, SecondSaveReplacesTheFirst) {
  screen_.mem.fill(0x55);
  files_.BSAVE(path("p.zgr"));
  screen_.mem.fill(0xAA);
  files_.BSAVE(path("p.zgr"));
  const Bytes file = read_bytes(path("p.zgr"));
  ASSERT_EQ(file.size(), 16392u);
  EXPECT_EQ(file[7], 0xAA);
  // The last data byte: 7 + 16384 - 1. The end byte follows at 16391.
  EXPECT_EQ(file[16390], 0xAA);
  EXPECT_EQ(entries(), std::vector<std::string>{"p.zgr"});
}

TEST_F(FilesTest, SaveThroughASymbolicLinkReplacesTheFileItPointsTo) {
  fs::create_directory(path("real"));
  write_bytes(path("real/pic.zgr"), {1});
  // A relative target is resolved from the directory of the link, not from the working directory
  // of the test.
  fs::create_symlink("real/pic.zgr", path("link.zgr"));
  screen_.mem.fill(0x77);
  files_.BSAVE(path("link.zgr"));
  EXPECT_TRUE(raised_.empty());
  // Moving a new file onto the link's own name would replace the link and leave the real picture
  // old, so the save has to follow the link first.
  EXPECT_TRUE(fs::is_symlink(path("link.zgr")));
  EXPECT_EQ(read_bytes(path("real/pic.zgr")).size(), 16392u);
}

// Renaming over a file needs write permission on the directory, not on the file, so the system
// alone would not stop a replacement. The save has to respect the file's own mode.
TEST_F(FilesTest, ReadOnlyPictureIsNotReplaced) {
  write_bytes(path("ro.zgr"), {1, 2, 3});
  fs::permissions(path("ro.zgr"), fs::perms::owner_read | fs::perms::group_read);
  files_.BSAVE(path("ro.zgr"));
  EXPECT_EQ(raised_, std::vector<int>{75});
  EXPECT_EQ(read_bytes(path("ro.zgr")), (Bytes{1, 2, 3}));
  EXPECT_EQ(entries(), std::vector<std::string>{"ro.zgr"});
}

TEST_F(FilesTest, ReplacedPictureKeepsItsPermissions) {
  write_bytes(path("m.zgr"), {1});
  fs::permissions(path("m.zgr"), fs::perms::owner_read | fs::perms::owner_write);
  files_.BSAVE(path("m.zgr"));
  EXPECT_TRUE(raised_.empty());
  // The new contents may arrive in a new file, which would otherwise get its mode from the process
  // defaults and could open a private picture to others.
  EXPECT_EQ(fs::status(path("m.zgr")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// Saves killed part way (kill -9 while the bytes go out) leave at most one temporary per
// picture, however many there were, and the next save that succeeds takes it away.
TEST_F(FilesTest, SavesKilledPartWayLeaveAtMostOneTemporary) {
  // File names are usually limited to 255 bytes, so the second name leaves 5 for anything a
  // temporary's name adds to it.
  const std::string names[] = {path("k.zgr"), path(std::string(250, 'k'))};
  for (const std::string& name : names) {
    // The picture must exist before the kills, as it is half of what the count below expects.
    files_.BSAVE(name);
    for (int kill = 0; kill < 20; ++kill) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      // The child stops inside the sink's life: SIGKILL runs no destructors, so neither the sink
      // nor the fixture can tidy up, and commit is not reached.
      if (child == 0) {
        int error = 0;
        std::unique_ptr<ByteSink> sink = open_replacing_file(name, &error);
        if (sink) sink->write(Bytes(20000, 0xEE));  // more than a picture: the next must cut it
        ::raise(SIGKILL);
      }
      int status = 0;
      ::waitpid(child, &status, 0);
      // Makes sure the child died from the signal and did not leave by a normal exit that could
      // have cleaned up.
      ASSERT_TRUE(WIFSIGNALED(status));
    }
  }
  EXPECT_EQ(entries().size(), 4u) << "each picture and one temporary of each";
  // New contents, so the comparison below cannot pass on the pictures saved before the kills.
  fill_pattern();
  for (const std::string& name : names) {
    files_.BSAVE(name);
    EXPECT_EQ(read_bytes(name), picture_file_bytes(screen_.mem));
  }
  EXPECT_TRUE(raised_.empty());
  // In sorted order "k.zgr" comes first, since '.' is below 'k'.
  EXPECT_EQ(entries(), (std::vector<std::string>{"k.zgr", std::string(250, 'k')}));
}

// Two editors saving one name at once share its temporary; each save still lands whole.
TEST_F(FilesTest, TwoSaversOfOneNameNeverMixTheirPictures) {
  pid_t children[2];
  for (int i = 0; i < 2; ++i) {
    children[i] = ::fork();
    ASSERT_GE(children[i], 0);
    // After fork the child has its own copy of raised_, which the parent cannot see, so the result
    // travels in the exit status. _exit skips the exit handlers and the flushing of buffers
    // inherited from the parent.
    if (children[i] == 0) {
      screen_.mem.fill(i == 0 ? 0x11 : 0x22);
      for (int save = 0; save < 40; ++save) files_.BSAVE(path("both.zgr"));
      ::_exit(raised_.empty() ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const Bytes file = read_bytes(path("both.zgr"));
  ASSERT_EQ(file.size(), 16392u);
  // Either saver may finish last, so the test asks for one value throughout and not for a
  // particular one. A mix of 0x11 and 0x22 would mean that the two wrote into the same file at
  // once.
  EXPECT_TRUE(
      std::all_of(file.begin() + 7, file.end() - 1, [&](std::uint8_t b) { return b == file[7]; }));
  EXPECT_EQ(entries(), std::vector<std::string>{"both.zgr"});
}

// Root replacing another user's picture gives it back to that user, with its permissions.
TEST_F(FilesTest, ReplacedPictureKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser gives a file to someone else";
  write_bytes(path("theirs.zgr"), {1});
  ASSERT_EQ(::chown(path("theirs.zgr").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(path("theirs.zgr").c_str(), 0640), 0);
  files_.BSAVE(path("theirs.zgr"));
  EXPECT_TRUE(raised_.empty());
  struct stat st {};
  ASSERT_EQ(::stat(path("theirs.zgr").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_size, 16392);
}

// A write that runs out of room part way: the file size limit makes the disk "full" for this
// process, whoever runs the test.
TEST_F(FilesTest, WriteThatRunsOutOfRoomKeepsTheOldFileAndLeavesNoTemporary) {
  screen_.mem.fill(0x33);
  files_.BSAVE(path("keep.zgr"));
  const Bytes old = read_bytes(path("keep.zgr"));
  ASSERT_EQ(old.size(), 16392u);

  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  // Going over the file size limit raises SIGXFSZ, which kills the process by default. With the
  // signal ignored, the write fails with EFBIG instead, which maps to 61.
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again. 1000 bytes let the
  // 16392-byte picture start but not finish.
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  screen_.mem.fill(0xCC);
  files_.BSAVE(path("keep.zgr"));
  // The limit and the signal action belong to the whole process, so both are put back before the
  // checks and before any later test writes a file.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_EQ(raised_, std::vector<int>{61});
  EXPECT_EQ(read_bytes(path("keep.zgr")), old);
  EXPECT_EQ(entries(), std::vector<std::string>{"keep.zgr"});
}

// No temporary can be created in such a directory, so the existing file has to be rewritten in
// place. That works because its own mode allows writing, and it is why the old length matters.
TEST_F(FilesTest, ReadOnlyDirectoryStillTakesASaveOverAWritableFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "directory permissions do not bind the superuser";
  write_bytes(path("inplace.zgr"), Bytes(20000, 7));
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  screen_.mem.fill(0x99);
  files_.BSAVE(path("inplace.zgr"));
  EXPECT_TRUE(raised_.empty());
  const Bytes file = read_bytes(path("inplace.zgr"));
  ASSERT_EQ(file.size(), 16392u) << "the longer old file is cut to the new length";
  EXPECT_EQ(file[100], 0x99);
  // A new name needs an entry in the directory, which its mode forbids, so there is nothing to
  // fall back on. raised_ was empty until here and holds this failure alone.
  files_.BSAVE(path("new.zgr"));
  EXPECT_EQ(raised_, std::vector<int>{75});
}

// Sinks that fail where a test says, to check what BSAVE reports and that it commits only
// after a complete write.
struct FaultySink : ByteSink {
  int write_error = 0, commit_error = 0;
  // Both counters live in the test, because the sink is handed over in a unique_ptr and may be
  // gone when the test looks.
  int* commits;
  std::size_t* written;
  int write(std::span<const std::uint8_t> bytes) override {
    *written += bytes.size();
    return write_error;
  }
  int commit() override {
    ++*commits;
    return commit_error;
  }
};

TEST_F(FilesTest, SinkFailuresAreReportedWithTheirNumbers) {
  struct Case {
    // The first three are errno values for the step that fails, 0 for none; failure 0 means that
    // nothing is raised. commits is 1 just where opening and writing both succeed, including the
    // rows where the commit itself fails.
    int open_error, write_error, commit_error, failure, commits;
  };
  const std::vector<Case> cases = {
      {0, 0, 0, 0, 1},       {EROFS, 0, 0, 70, 0},        {EMFILE, 0, 0, 67, 0},
      {EACCES, 0, 0, 75, 0}, {ENOSPC, 0, 0, 61, 0},       {0, ENOSPC, 0, 61, 0},
      {0, EDQUOT, 0, 61, 0}, {0, EIO, 0, 57, 0},          {0, 0, EIO, 57, 1},
      {0, 0, ENOSPC, 61, 1}, {0, ENXIO, 0, 71, 0},        {0, EBADMSG, 0, 72, 0},
      {EILSEQ, 0, 0, 64, 0}, {ENAMETOOLONG, 0, 0, 64, 0},
  };
  for (const Case& c : cases) {
    int commits = 0;
    std::size_t written = 0;
    // The opener refers to locals of this pass, so a new one is installed in each pass before
    // BSAVE runs.
    files_.set_sink_opener([&](const std::string&, int* error) -> std::unique_ptr<ByteSink> {
      // A refused open is a null sink with the reason in *error, the same contract
      // open_replacing_file is used with above.
      if (c.open_error) {
        *error = c.open_error;
        return nullptr;
      }
      auto sink = std::make_unique<FaultySink>();
      sink->write_error = c.write_error;
      sink->commit_error = c.commit_error;
      sink->commits = &commits;
      sink->written = &written;
      return sink;
    });
    raised_.clear();
    files_.BSAVE(path("x.zgr"));
    SCOPED_TRACE(::testing::Message() << "open " << c.open_error << " write " << c.write_error
                                      << " commit " << c.commit_error);
    EXPECT_EQ(raised_, c.failure ? std::vector<int>{c.failure} : std::vector<int>{});
    EXPECT_EQ(commits, c.commits);
    // The sink counts the bytes before it returns its error, so the total is the whole file even
    // in the rows where the write fails.
    if (c.open_error == 0) {
      EXPECT_EQ(written, 16392u);
    }
  }
}

// Several causes share a number: a full disk, a used-up quota and a file over the size limit are
// all 61. ENOENT gives 53 here; the 76 for a missing directory is not found through this table.
TEST(FailureForErrno, MapsTheSystemsErrorsToTheEditorsNumbers) {
  const std::vector<std::pair<int, int>> table = {
      {ENOENT, 53}, {ENOTDIR, 76},   {EACCES, 75},       {EPERM, 75},       {EISDIR, 75},
      {ENOSPC, 61}, {EDQUOT, 61},    {EFBIG, 61},        {EROFS, 70},       {EIO, 57},
      {EMFILE, 67}, {ENFILE, 67},    {ENAMETOOLONG, 64}, {EINVAL, 64},      {EILSEQ, 64},
      {ENXIO, 71},  {ENOMEDIUM, 71}, {EBADMSG, 72},      {EMEDIUMTYPE, 72}, {ENOMEM, 7},
  };
  for (const auto& [e, n] : table) EXPECT_EQ(failure_for_errno(e), n) << "errno " << e;
}

}  // namespace
}  // namespace zgr::rt
