// Job control of the real typer in tmux: Ctrl+Z and SIGTSTP under a shell, bursts of stops,
// and a SIGSTOP the game cannot see, continued in the background and then brought back with
// fg: the game draws only in the foreground and takes its terminal modes back each time.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <thread>

#include "tmux_rig.h"

namespace typer {
namespace {

using namespace rig;

// Starts the game from a dash with job control and lets it run a moment: the shell's modes
// before the game in `modes`, the game's pid in `pid`. The caller returns when this skipped or
// failed.
void start_game_from_dash(Tmux& t, std::string& modes, int& pid) {
  int status = -1;
  run_command("command -v dash >/dev/null", &status);
  if (status != 0) GTEST_SKIP() << "dash is not installed";
  t.start_shell();
  ASSERT_TRUE(t.wait_for_text("$")) << t.capture();
  modes = t.modes("-g");
  t.keys(shell_quote(kTyper) + " Enter");
  ASSERT_TRUE(t.wait_for_text("Нажмите любую клавишу...")) << t.capture();
  t.keys("x");
  std::this_thread::sleep_for(400ms);
  pid = t.child_pid();
  ASSERT_GT(pid, 0);
}

// "fg" after a stop: the game's screen again, paused, and the shell's "Stopped" gone.
void bring_back_with_fg(Tmux& t) {
  t.keys("fg Enter");
  ASSERT_TRUE(t.wait_for([](const std::string& s) {
    return row_of(s, 22).find("Пауза") != std::string::npos &&
           s.find("Stopped") == std::string::npos;
  })) << t.capture();
}

// Ends the pause with one key, leaves the game with Esc and Y, and checks that the shell gets
// its line back with status 0 and the terminal modes from before the start.
void quit_to_dash(Tmux& t, const std::string& before) {
  t.keys("q");
  ASSERT_TRUE(t.wait_for([](const std::string& s) {
    return row_of(s, 22).find("Пауза") == std::string::npos;
  })) << "the pause wants more than one key: "
      << t.capture();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_text("Выход (Y-да/N-нет)")) << t.capture();
  t.keys("y");
  // The shell's line only once the game is over (its summary out): keys typed before would
  // come while the terminal is still the game's, without a line end the shell sees.
  ASSERT_TRUE(t.wait_for_text("Итоги:")) << t.capture();
  t.keys("'echo rc=$?' Enter");
  ASSERT_TRUE(t.wait_for_text("rc=0")) << t.capture();
  EXPECT_EQ(t.modes("-g"), before);
}

// Ctrl+Z, or a SIGTSTP from outside, under a shell with job control: the terminal is sane
// while the game is stopped; "fg" gives the whole screen back and the game paused; the
// modes after the end are exactly those from before the start.
struct Stop {
  const char* name;
  bool key;  // Ctrl+Z typed, else SIGTSTP sent
};

class Stops : public ::testing::TestWithParam<Stop> {};

TEST_P(Stops, SuspendAndComeBackPaused) {
  REQUIRE_TMUX();
  Tmux t(GetParam().name);
  std::string before;
  int pid = 0;
  start_game_from_dash(t, before, pid);
  if (IsSkipped() || HasFatalFailure()) return;
  if (GetParam().key) {
    t.keys("C-z");
  } else {
    kill(pid, SIGTSTP);
  }
  ASSERT_TRUE(t.wait_for_text("Stopped")) << t.capture();
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  EXPECT_NE(stat.find(") T "), std::string::npos) << stat;
  expect_sane_modes(t.modes());
  EXPECT_EQ(t.tmux("display -p '#{alternate_on} #{keypad_flag} #{cursor_flag}'"), "0 0 1\n");

  bring_back_with_fg(t);
  if (HasFatalFailure()) return;
  expect_screen(t, expected_start_screen(), true);
  EXPECT_NE(row_of(t.capture(), 1).find("Автор"), std::string::npos) << t.capture();
  quit_to_dash(t, before);
}

INSTANTIATE_TEST_SUITE_P(TerminalEndToEnd, Stops,
                         ::testing::Values(Stop{"CtrlZ", true}, Stop{"SIGTSTP", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stops and continues in bursts, faster than the game can draw between them, must end with
// the terminal's modes exactly as they were before the start.
TEST(TerminalEndToEnd, BurstsOfStopsAndContinuesLeaveTheModesAsTheyWere) {
  REQUIRE_TMUX();
  Tmux t("burst");
  const std::string before = shell_quote((t.dir() / "before").string());
  const std::string after = shell_quote((t.dir() / "after").string());
  t.start("stty -g >" + before + "; " + kTyper + "; status=$?; stty -g >" + after +
          "; (exit $status)");
  ASSERT_TRUE(t.wait_for_text("Нажмите любую клавишу...")) << t.capture();
  t.keys("x");
  std::this_thread::sleep_for(300ms);
  const int pid = t.child_pid();
  ASSERT_GT(pid, 0);
  for (int round = 0; round < 100; ++round) {
    kill(pid, SIGTSTP);
    kill(pid, SIGTSTP);
    kill(pid, SIGCONT);
  }
  ASSERT_TRUE(t.wait_for_text("Пауза")) << t.capture();
  t.keys("q");
  std::this_thread::sleep_for(300ms);
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_text("Выход (Y-да/N-нет)")) << t.capture();
  t.keys("y");
  ASSERT_TRUE(t.wait_for_text("rc=0")) << t.capture();
  EXPECT_EQ(read_file(t.dir() / "after"), read_file(t.dir() / "before"));
  t.expect_usable_terminal();
}

// A SIGSTOP the game never sees; meanwhile the shell puts its line mode back (as bash does
// when a job stops); a SIGCONT from outside lets the game run on in the background, where it
// must neither draw nor touch the modes; then fg: the game's modes again (one key, no Enter,
// ends the pause) and the whole screen, paused.
TEST(TerminalEndToEnd, AStopFromOutsideAContinueInTheBackgroundAndFg) {
  REQUIRE_TMUX();
  Tmux t("sigstop");
  std::string before;
  int pid = 0;
  start_game_from_dash(t, before, pid);
  if (IsSkipped() || HasFatalFailure()) return;
  kill(pid, SIGSTOP);
  ASSERT_TRUE(t.wait_for_text("Stopped")) << t.capture();
  t.keys("'stty sane' C-j");  // the game's modes are still set: C-j ends the line
  for (int i = 0; i < 100 && !has_mode(t.modes(), "icanon"); ++i) std::this_thread::sleep_for(50ms);
  expect_sane_modes(t.modes());
  std::this_thread::sleep_for(300ms);  // the shell's next prompt
  const std::string shell_screen = t.capture();

  kill(pid, SIGCONT);
  std::this_thread::sleep_for(800ms);
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  EXPECT_EQ(stat.find(") T "), std::string::npos) << "not running: " << stat;
  const std::string later = t.capture();
  EXPECT_TRUE(later == shell_screen) << "the game drew in the background:\n" << later;
  expect_sane_modes(t.modes());

  bring_back_with_fg(t);
  if (HasFatalFailure()) return;
  const std::string modes = t.modes();
  EXPECT_TRUE(has_mode(modes, "-icanon")) << modes;
  EXPECT_TRUE(has_mode(modes, "-echo")) << modes;
  expect_screen(t, expected_start_screen(), true);
  quit_to_dash(t, before);
}

}  // namespace
}  // namespace typer
