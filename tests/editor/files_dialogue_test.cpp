// The Save and Load dialogues in the whole editor, start-up included: the label that slides
// left, the name field, the mode named in zgr-run's state line, and drawing mode after the
// file step whether it worked or failed.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>

#include "files/error_handler.h"
#include "script_fixture.h"

namespace zgr::testing {
namespace {

class FileDialogueTest : public ScriptTest {
 protected:
  // The box after the slide: black from column 173 + w to 312, edges in colour 3 on rows 5
  // and 21, the label's name and colon in colour 2 starting at column 177.
  void expect_dialogue(Editor& e, const char* name_utf8, int colon_x, int field_x) {
    EXPECT_EQ(e.waiting_loop, "input");
    const rt::DisplayMemory& s = e.rt.screen;
    const std::string name = cp866::from_utf8(name_utf8);
    EXPECT_EQ(read_strokes(s, 177, 17, static_cast<int>(name.size()), 2), strokes_of(name));
    EXPECT_EQ(read_strokes(s, colon_x, 17, 1, 2), strokes_of(":"));
    EXPECT_EQ(read_strokes(s, field_x, 17, 1, 3), strokes_of("_"));
    for (int x = field_x - 3; x <= 312; ++x) {
      EXPECT_EQ(rt::read_pixel(s, x, 5), 3) << x;
      EXPECT_EQ(rt::read_pixel(s, x, 21), 3) << x;
      EXPECT_EQ(rt::read_pixel(s, x, 8), 0) << x;
    }
    EXPECT_NE(session_->state_line().find("mode=input "), std::string::npos);
  }
};

TEST_F(FileDialogueTest, SaveAndLoadSlideTheirLabelsAndEndInDrawingMode) {
  std::vector<int> saved_row;
  each("Left Left Enter", [&](Editor& e) { expect_dialogue(e, "Запись", 200, 206); });
  step("\"pic\" Enter", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    EXPECT_EQ(fs::file_size("pic.zgr"), 16392u);
    saved_row = area(e.rt.screen, 150, 100, 170, 100);
    saved_row[10] = e.state.under_colour;  // the file holds the point, not the mark at 160
  });
  // A trail drawn after the save, then the picture loaded back.
  each("Enter Right Right Right Enter", [&](Editor& e) {
    for (int x = 160; x <= 162; ++x) EXPECT_EQ(rt::read_pixel(e.rt.screen, x, 100), 3) << x;
  });
  each("Esc Right Enter", [&](Editor& e) { expect_dialogue(e, "Считывание", 217, 224); });
  step("\"pic\" Enter", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    EXPECT_EQ(e.state.cursor_x, 163);
    std::vector<int> row = area(e.rt.screen, 150, 100, 170, 100);
    row[13] = saved_row[13];  // the mark at 163
    EXPECT_EQ(row, saved_row) << "the trail is gone";
    EXPECT_EQ(e.state.under_colour, saved_row[13]);
  });
  run();
}

TEST_F(FileDialogueTest, AFailedLoadShowsItsMessageAndGoesOnInDrawingMode) {
  each("Left Enter");
  step("\"nothere\" Enter", [&](Editor& e) { EXPECT_EQ(e.waiting_loop, "error"); });
  step("Esc", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    EXPECT_NE(session_->state_line().find("mode=drawing "), std::string::npos);
  });
  run();
}

TEST_F(FileDialogueTest, TheStateLineNamesTheLoopsOfTheCommands) {
  auto mode_is = [this](const char* mode) {
    return [this, mode](Editor&) {
      EXPECT_NE(session_->state_line().find(std::string("mode=") + mode + " "), std::string::npos)
          << session_->state_line();
    };
  };
  each("Right Right Right Enter", mode_is("help"));
  each("Esc Left Left Enter", mode_is("paint"));
  each("Esc Esc Left Left Left Enter", mode_is("input"));
  run();
}

// A save whose picture another process keeps locked gives up after about two seconds: the
// message box comes well within three, and after Esc the editor answers keys as before. (The
// window is not served while the save waits, as during any save.) The holder lets go after
// eight seconds, so that a save that waits for it fails by its time instead of hanging.
TEST_F(FileDialogueTest, ASaveThatFindsThePictureLockedReportsItAndTheEditorGoesOn) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int fd = ::open(".pic.zgr.zgr-save", O_RDONLY | O_CREAT, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    (void)!::write(ready[1], "r", 1);
    ::poll(nullptr, 0, 8000);
    ::_exit(0);
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the holder took no lock";
  ::close(ready[0]);
  std::chrono::steady_clock::time_point typed;
  each("Left Left Enter \"pic\"", [&](Editor&) { typed = std::chrono::steady_clock::now(); });
  step("Enter", [&](Editor& e) {
    EXPECT_LT(std::chrono::steady_clock::now() - typed, std::chrono::seconds(3));
    EXPECT_EQ(e.waiting_loop, "error");
    const std::string text = error_text(rt::failure::kAccessDenied);
    const int length = static_cast<int>(text.size());
    EXPECT_EQ(read_strokes(e.rt.screen, 312 - 4 * length, 8, length, 3), strokes_of(text));
    EXPECT_FALSE(fs::exists("pic.zgr"));
  });
  step("Esc Right", [&](Editor& e) {
    EXPECT_EQ(e.waiting_loop, "drawing");
    EXPECT_EQ(e.state.cursor_x, 161);
  });
  run();
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
}

// Names of things that are not picture files and never end: a device that gives bytes for ever
// and a pipe with no writer. Run through zgr-run, in a child limited to 1 GB, so that a load
// that reads without end cannot take the machine down with it.
TEST_F(FileDialogueTest, LoadingADeviceOrAPipeIsRefusedAndTheEditorGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit under the memory limit";
#else
  ASSERT_EQ(mkfifo("pipe.zgr", 0644), 0);
  for (const char* name : {"/dev/./zero", "pipe"}) {
    SCOPED_TRACE(name);
    write_bytes("script.txt",
                std::string("Left\nEnter\n\"") + name + "\"\nEnter\nstate\nEsc\nstate\n");
    const std::string command = "ulimit -v 1000000; timeout 30 " + std::string(ZGR_RUN_PATH) +
                                " script.txt >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream out("out.txt");
    std::string first, second;
    std::getline(out, first);
    std::getline(out, second);
    EXPECT_EQ(first.rfind("mode=error ", 0), 0u) << first;
    EXPECT_EQ(second.rfind("mode=drawing ", 0), 0u) << second;
  }
#endif
}

}  // namespace
}  // namespace zgr::testing
