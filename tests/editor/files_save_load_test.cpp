// Save and Load from the menu: the name dialogue, the ".zgr" rule, the file written and read
// back, and every failure: its message, drawing mode after it, nothing lost on screen or disk.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "cp866.h"
#include "files/error_handler.h"
#include "files/save_load.h"
#include "runtime/byte_sink.h"

namespace zgr::testing {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// What a directory holds: every file below it with its contents.
std::map<std::string, Bytes> contents(const fs::path& dir) {
  std::map<std::string, Bytes> out;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(entry.path(), dir).string();
    out[name] = entry.is_regular_file() ? read_file(entry.path()) : Bytes{};
  }
  return out;
}

// A picture file as the editor writes it, of a given screen.
Bytes picture_file(const rt::DisplayMemory& screen) {
  static constexpr std::uint8_t kHeader[] = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40};
  Bytes out(7 + screen.size() + 1);
  std::copy(std::begin(kHeader), std::end(kHeader), out.begin());
  std::copy(screen.begin(), screen.end(), out.begin() + 7);
  out.back() = 0x1A;
  return out;
}

class SaveLoadTest : public CommandTest {
 public:
  // The scratch directory goes after the mounts in it.
  ~SaveLoadTest() override {
    for (const fs::path& m : mounts_) umount2(m.c_str(), MNT_DETACH);
  }

  // The panel over picture `seed` with the slider at Save (item 1) or Load (item 2).
  void start(unsigned seed, int item) {
    open_panel_over_picture(seed, item);
    before_command_ = rows(0, 199);
  }
  // Types a name and Enter into the dialogue of the command.
  Next save(std::string_view typed) {
    type(typed);
    enter();
    return save_picture(ed);
  }
  Next load(std::string_view typed) {
    type(typed);
    enter();
    return load_picture(ed);
  }
  // The message the one failure so far was shown with.
  std::string only_message() {
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(error_boxes, std::vector<bool>(failures.size(), true));
    return failures.empty() ? "" : cp866::to_utf8(error_message(failures.front()));
  }

  // Mounts a small tmpfs at dir/name; false when this process may not mount.
  bool mount_tmpfs(const std::string& name, std::size_t bytes) {
    const fs::path at = dir_.path() / name;
    fs::create_directory(at);
    const std::string options = "size=" + std::to_string(bytes);
    if (mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
    mounts_.push_back(at);
    return true;
  }
  bool remount_read_only(const std::string& name) {
    const fs::path at = dir_.path() / name;
    return mount("tmpfs", at.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

  const fs::path& dir() const { return dir_.path(); }
  const Pixels& before_command() const { return before_command_; }

 private:
  ScratchDir dir_;
  std::vector<fs::path> mounts_;
  Pixels before_command_;
};

// Permissions do not bind root: a test that needs them to runs as "nobody" while it lives,
// on a scratch directory handed over to that user (the real user id stays, so it can return).
class AsUnprivilegedUser {
 public:
  explicit AsUnprivilegedUser(const fs::path& dir) {
    if (geteuid() != 0) return;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      EXPECT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(chown(dir.c_str(), kNobody, kNobody), 0);
    switched_ = setegid(kNobody) == 0 && seteuid(kNobody) == 0;
    EXPECT_TRUE(switched_);
  }
  ~AsUnprivilegedUser() {
    if (!switched_) return;
    EXPECT_EQ(seteuid(0), 0);
    EXPECT_EQ(setegid(0), 0);
  }
  AsUnprivilegedUser(const AsUnprivilegedUser&) = delete;
  AsUnprivilegedUser& operator=(const AsUnprivilegedUser&) = delete;

 private:
  static constexpr uid_t kNobody = 65534;
  bool switched_ = false;
};

TEST(PictureFileName, ANameWithoutADotGetsZgr) {
  struct Case {
    const char* typed;
    const char* used;
  };
  const Case cases[] = {
      {"pic", "pic.zgr"},         {"PIC", "PIC.zgr"},   {"a.b", "a.b"},
      {"pic.", "pic."},           {".pic", ".pic"},     {"pic.zgr", "pic.zgr"},
      {"sub/pic", "sub/pic.zgr"}, {"../pic", "../pic"}, {"x.y.z", "x.y.z"},
  };
  for (const Case& c : cases) EXPECT_EQ(picture_file_name(c.typed), c.used) << c.typed;
}

TEST_F(SaveLoadTest, SaveWritesTheScreenWithoutTheCursorMarkAsA16392ByteFile) {
  // The cursor in the panel's rows: its mark waits in saved_strip and comes back with it.
  ed.state.cursor_x = 40;
  ed.state.cursor_y = 10;
  start(1, 1);
  ASSERT_NE(marked_picture(), picture());
  EXPECT_EQ(save("pic"), Next::Drawing);
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(rows(0, 199), picture());
  const Bytes file = read_file("pic.zgr");
  ASSERT_EQ(file.size(), 16392u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 7),
            (Bytes{0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40}));
  EXPECT_EQ(file.back(), 0x1A);
  EXPECT_EQ(file, picture_file(runtime.screen));
  EXPECT_EQ(contents(dir()).size(), 1u) << "no temporary file left beside it";
}

TEST_F(SaveLoadTest, SaveThenLoadGivesThePictureBackAndTheColourUnderTheCursor) {
  ed.state.cursor_x = 300;
  ed.state.cursor_y = 20;
  start(2, 1);
  // The gaps of display memory that belong to no row travel too.
  for (int i = 8000; i < 8192; ++i) runtime.screen[i] = static_cast<std::uint8_t>(i);
  const Pixels saved = picture();
  save("pic");
  ASSERT_TRUE(failures.empty());

  // Another picture, another colour under the cursor, then Load.
  start(3, 2);
  for (int i = 8000; i < 8192; ++i) runtime.screen[i] = 0;
  ed.state.under_colour = (saved[320 * 20 + 300] + 1) & 3;
  EXPECT_EQ(load("pic"), Next::Drawing);
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(rows(0, 199), saved);
  EXPECT_EQ(ed.state.under_colour, pixel(300, 20));
  for (int i = 8000; i < 8192; ++i) EXPECT_EQ(runtime.screen[i], static_cast<std::uint8_t>(i)) << i;
}

TEST_F(SaveLoadTest, ANameWithADotAnywhereIsUsedAsTyped) {
  struct Case {
    const char* typed;
    const char* file;
  };
  const Case cases[] = {{"a.b", "a.b"}, {"pic.", "pic."}, {"x", "x.zgr"}, {"Q.ZGR", "Q.ZGR"}};
  for (const Case& c : cases) {
    start(4, 1);
    save(c.typed);
    EXPECT_TRUE(fs::exists(c.file)) << c.typed;
  }
  EXPECT_EQ(contents(dir()).size(), 4u);
  EXPECT_TRUE(failures.empty());
}

TEST_F(SaveLoadTest, EscOrAnEmptyNameBringsThePanelBackExactly) {
  struct Case {
    const char* what;
    Next (*command)(Editor&);
    int item;
    std::function<void(SaveLoadTest&)> keys;
  };
  const Case cases[] = {
      {"Esc in Save", save_picture, 1, [](SaveLoadTest& t) { t.esc(); }},
      {"Enter in Save", save_picture, 1, [](SaveLoadTest& t) { t.enter(); }},
      {"typing then Esc in Save", save_picture, 1,
       [](SaveLoadTest& t) {
         t.type("abc");
         t.esc();
       }},
      {"Backspace to empty, then Enter in Save", save_picture, 1,
       [](SaveLoadTest& t) {
         t.type("a");
         t.tap(rt::scan::kBackspace);
         t.enter();
       }},
      {"Esc in Load", load_picture, 2, [](SaveLoadTest& t) { t.esc(); }},
      {"Enter in Load", load_picture, 2, [](SaveLoadTest& t) { t.enter(); }},
      {"typing then Esc in Load", load_picture, 2,
       [](SaveLoadTest& t) {
         t.type("abc");
         t.esc();
       }},
  };
  for (const Case& c : cases) {
    start(5, c.item);
    c.keys(*this);
    EXPECT_EQ(c.command(ed), Next::MenuLoop) << c.what;
    EXPECT_EQ(rows(0, 199), before_command()) << c.what;
    EXPECT_EQ(ed.state.last_key, "") << c.what;
  }
  EXPECT_TRUE(contents(dir()).empty());
  EXPECT_TRUE(failures.empty());
}

TEST_F(SaveLoadTest, LoadingAMissingFileShowsFileNotFoundAndKeepsPictureAndColour) {
  start(6, 2);
  ed.state.under_colour = 2;
  EXPECT_EQ(load("nothere"), Next::Drawing);
  EXPECT_EQ(only_message(), "Файл не найден");
  EXPECT_EQ(rows(0, 199), marked_picture());
  EXPECT_EQ(ed.state.under_colour, 2);
}

// A picture file that is not what the editor writes: what happens to the screen and whether
// the load is reported.
struct BadPicture {
  const char* what;
  Bytes bytes;
  const char* message;  // nullptr: no failure
  int loaded_bytes;     // display bytes that reach the screen
};

std::vector<BadPicture> bad_pictures() {
  Bytes full = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40};
  for (int i = 0; i < 16384; ++i) full.push_back(0xE4);  // every byte: colours 3,2,1,0
  full.push_back(0x1A);
  Bytes wrong_marker = full;
  wrong_marker[0] = 0xFE;
  Bytes short_data(full.begin(), full.begin() + 7 + 1000);
  Bytes short_header(full.begin(), full.begin() + 5);
  Bytes too_long = full;
  too_long[5] = 0x00;
  too_long[6] = 0x50;  // 20480 bytes from offset 0
  too_long.insert(too_long.end() - 1, 4096, 0xE4);
  Bytes past_end = full;
  past_end[3] = 0x00;
  past_end[4] = 0x20;  // offset 8192 in the header: Load still puts the data at 0
  return {
      {"empty", {}, "Неизвестная ошибка", 0},
      {"wrong marker", wrong_marker, "Неизвестная ошибка", 0},
      {"text file", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}, "Неизвестная ошибка", 0},
      {"header cut short", short_header, "Конец файла", 0},
      {"data cut short", short_data, nullptr, 1000},
      // Only what fits in display memory is read.
      {"length past display memory", too_long, nullptr, 16384},
      {"header offset other than 0", past_end, nullptr, 16384},
  };
}

TEST_F(SaveLoadTest, BadPictureFilesAreReportedAndLoseNothing) {
  for (const BadPicture& bad : bad_pictures()) {
    failures.clear();
    error_boxes.clear();
    write_file("bad.zgr", bad.bytes);
    start(7, 2);
    const rt::DisplayMemory before = runtime.screen;
    ed.state.under_colour = 1;
    EXPECT_EQ(load("bad"), Next::Drawing) << bad.what;
    if (bad.message) {
      EXPECT_EQ(only_message(), bad.message) << bad.what;
      EXPECT_EQ(ed.state.under_colour, 1) << bad.what;
    } else {
      EXPECT_TRUE(failures.empty()) << bad.what;
      EXPECT_EQ(ed.state.under_colour, pixel(160, 100)) << bad.what;
      // Data that stops short of the cursor point (byte 4040) leaves the picture's own colour
      // there, never the mark's.
      if (bad.loaded_bytes <= 4040) {
        EXPECT_EQ(ed.state.under_colour, 1) << bad.what;
      }
    }
    // After step 10 the screen showed the picture with its mark; a load that went ahead took
    // the mark off (the point shows under_colour, 1 here) and then replaced the first
    // loaded_bytes bytes. A refused load leaves the mark where it was.
    rt::DisplayMemory expected = before;
    const Pixels& marked = marked_picture();
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 320; ++x) rt::write_pixel(expected, x, y, marked[320 * y + x]);
    if (!bad.message) rt::write_pixel(expected, 160, 100, 1);
    for (int i = 0; i < bad.loaded_bytes; ++i) expected[i] = 0xE4;
    EXPECT_TRUE(runtime.screen == expected) << bad.what;
    EXPECT_EQ(read_file("bad.zgr"), bad.bytes) << bad.what << ": the file is left alone";
  }
}

// Names the file system refuses, for Save and for Load: the message, drawing mode after it,
// the screen as it was and the disk unchanged.
TEST_F(SaveLoadTest, NamesTheFileSystemRefusesGetTheirMessages) {
  fs::create_directory("dir.zgr");
  write_file("plain.zgr", {1, 2, 3});
  struct Case {
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {"dir", "Имя файла ошибочно"},              // a directory
      {"nodir/pic", "Подоглавление не найдено"},  // a directory that does not exist
      {"nodir/deeper/pic", "Подоглавление не найдено"},
      {"plain.zgr/pic", "Подоглавление не найдено"},  // a file where a directory should be
  };
  const auto disk_before = contents(dir());
  for (const Case& c : cases) {
    for (int item : {1, 2}) {
      failures.clear();
      error_boxes.clear();
      start(8, item);
      // Save writes the colour under the cursor back before it fails; a failed Load keeps it.
      const int under = item == 1 ? ed.state.under_colour : 1;
      ed.state.under_colour = under;
      const Next next = item == 1 ? save(c.typed) : load(c.typed);
      const std::string what = std::string(item == 1 ? "Save " : "Load ") + c.typed;
      EXPECT_EQ(next, Next::Drawing) << what;
      EXPECT_EQ(only_message(), c.message) << what;
      // Save took the mark off before it failed; drawing mode puts it back.
      EXPECT_EQ(rows(0, 199), item == 1 ? picture() : marked_picture()) << what;
      EXPECT_EQ(ed.state.under_colour, under) << what;
      EXPECT_EQ(contents(dir()), disk_before) << what;
    }
  }
}

// A name that stands for something other than a file (here a pipe) is not replaced by one.
TEST_F(SaveLoadTest, ASaveIsNotPutInPlaceOfAPipe) {
  ASSERT_EQ(mkfifo("pipe.zgr", 0644), 0);
  start(24, 1);
  EXPECT_EQ(save("pipe"), Next::Drawing);
  EXPECT_EQ(only_message(), "Имя файла ошибочно");
  EXPECT_TRUE(fs::is_fifo("pipe.zgr"));
  EXPECT_EQ(rows(0, 199), picture());
}

TEST_F(SaveLoadTest, ASaveThatFillsTheDiskKeepsTheEarlierFile) {
  if (!mount_tmpfs("small", 64 * 1024)) GTEST_SKIP() << "tmpfs cannot be mounted here";
  start(9, 1);
  save("small/pic");
  ASSERT_TRUE(failures.empty());
  const Bytes earlier = read_file("small/pic.zgr");
  // Leave a little less room than a second picture needs.
  {
    const int fd = open("small/filler", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const std::vector<char> block(4096, 'x');
    while (write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size())) {
    }
    close(fd);
    fs::resize_file("small/filler", fs::file_size("small/filler") - 8192);
  }
  const auto disk_before = contents(dir());

  start(10, 1);
  EXPECT_EQ(save("small/pic"), Next::Drawing);
  EXPECT_EQ(only_message(), "Диск заполнен");
  EXPECT_EQ(read_file("small/pic.zgr"), earlier);
  EXPECT_EQ(contents(dir()), disk_before) << "the temporary file is gone";
  EXPECT_EQ(rows(0, 199), picture());
}

TEST_F(SaveLoadTest, AWriteThatFailsHalfWayKeepsTheEarlierFile) {
  start(11, 1);
  save("pic");
  ASSERT_TRUE(failures.empty());
  const Bytes earlier = read_file("pic.zgr");
  const auto disk_before = contents(dir());

  // A file size limit makes the write stop after 10,000 bytes.
  struct rlimit old_limit {};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = old_limit;
  limit.rlim_cur = 10000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  start(12, 1);
  const Next next = save("pic");
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(next, Next::Drawing);
  EXPECT_EQ(failures.size(), 1u);
  EXPECT_EQ(read_file("pic.zgr"), earlier);
  EXPECT_EQ(contents(dir()), disk_before) << "the temporary file is gone";
  EXPECT_EQ(rows(0, 199), picture());
}

// A sink that stops with an error part way, or when the bytes are to be made the file.
class FailingSink : public rt::ByteSink {
 public:
  FailingSink(int error, bool at_commit) : error_(error), at_commit_(at_commit) {}
  int write(std::span<const std::uint8_t>) override { return at_commit_ ? 0 : error_; }
  int commit() override { return error_; }

 private:
  int error_;
  bool at_commit_;
};

TEST_F(SaveLoadTest, EveryCauseOfAFailedWriteHasItsMessage) {
  struct Case {
    int error;
    bool at_commit;
    const char* message;
  };
  const Case cases[] = {
      {ENOSPC, false, "Диск заполнен"},      {EFBIG, false, "Диск заполнен"},
      {EROFS, false, "Диск защищен"},        {EIO, true, "Ошибка ввода-вывода"},
      {ENXIO, false, "Диск не готов"},       {EBADMSG, false, "Ошибка на диске"},
      {EACCES, false, "Имя файла ошибочно"}, {ENAMETOOLONG, false, "Неправильное имя файла"},
  };
  for (const Case& c : cases) {
    failures.clear();
    error_boxes.clear();
    runtime.files.set_sink_opener([c](const std::string&, int*) {
      return std::make_unique<FailingSink>(c.error, c.at_commit);
    });
    start(20, 1);
    EXPECT_EQ(save("pic"), Next::Drawing) << c.message;
    EXPECT_EQ(only_message(), c.message);
    EXPECT_EQ(rows(0, 199), picture()) << c.message;
  }
}

TEST_F(SaveLoadTest, AWriteProtectedDiskRefusesTheSaveAndKeepsTheFile) {
  if (!mount_tmpfs("disk", 64 * 1024)) GTEST_SKIP() << "tmpfs cannot be mounted here";
  start(13, 1);
  save("disk/pic");
  ASSERT_TRUE(failures.empty());
  ASSERT_TRUE(remount_read_only("disk"));
  const auto disk_before = contents(dir());
  start(14, 1);
  EXPECT_EQ(save("disk/pic"), Next::Drawing);
  EXPECT_EQ(only_message(), "Диск защищен");
  EXPECT_EQ(contents(dir()), disk_before);
  EXPECT_EQ(rows(0, 199), picture());
  failures.clear();
  error_boxes.clear();
  start(15, 1);
  save("disk/new");
  EXPECT_EQ(only_message(), "Диск защищен");
  EXPECT_EQ(contents(dir()), disk_before);
}

TEST_F(SaveLoadTest, InADirectoryThatTakesNoNewFileTheFileIsWrittenInPlace) {
  fs::create_directory("locked");
  start(16, 1);
  save("locked/pic");
  ASSERT_TRUE(failures.empty());
  AsUnprivilegedUser user(dir());
  fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
  ASSERT_LT(open("locked/probe", O_WRONLY | O_CREAT, 0644), 0) << "the directory takes files";
  start(17, 1);
  EXPECT_EQ(save("locked/pic"), Next::Drawing);
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(read_file("locked/pic.zgr"), picture_file(runtime.screen));
  EXPECT_EQ(contents(dir()).size(), 2u);  // locked and its one file
  // A new name cannot be saved there at all.
  start(18, 1);
  save("locked/other");
  EXPECT_EQ(only_message(), "Имя файла ошибочно");
  EXPECT_EQ(contents(dir()).size(), 2u);
}

TEST_F(SaveLoadTest, WithNoFreeInodeTheSaveFailsAndKeepsTheFile) {
  if (!mount_tmpfs("few", 64 * 1024)) GTEST_SKIP() << "tmpfs cannot be mounted here";
  umount2((dir() / "few").c_str(), MNT_DETACH);
  ASSERT_EQ(mount("tmpfs", (dir() / "few").c_str(), "tmpfs", 0, "size=65536,nr_inodes=2"), 0);
  start(19, 1);
  save("few/pic");
  ASSERT_TRUE(failures.empty());
  const auto disk_before = contents(dir());
  start(20, 1);
  EXPECT_EQ(save("few/pic"), Next::Drawing);
  EXPECT_EQ(only_message(), "Диск заполнен");
  EXPECT_EQ(contents(dir()), disk_before);
}

TEST_F(SaveLoadTest, AReadOnlyFileIsNotReplaced) {
  fs::create_directory("locked");
  start(21, 1);
  save("locked/pic");
  ASSERT_TRUE(failures.empty());
  fs::permissions("locked/pic.zgr", fs::perms::owner_read);
  const auto disk_before = contents(dir());
  // Whether the directory would take a new file or not, and for root too.
  for (bool directory_locked : {false, true}) {
    failures.clear();
    error_boxes.clear();
    if (directory_locked) fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
    start(22, 1);
    EXPECT_EQ(save("locked/pic"), Next::Drawing);
    EXPECT_EQ(only_message(), "Имя файла ошибочно");
    EXPECT_EQ(contents(dir()), disk_before);
  }
  // And without root's privileges.
  AsUnprivilegedUser user(dir());
  failures.clear();
  error_boxes.clear();
  start(23, 1);
  save("locked/pic");
  EXPECT_EQ(only_message(), "Имя файла ошибочно");
  EXPECT_EQ(contents(dir()), disk_before);
}

}  // namespace
}  // namespace zgr::testing
