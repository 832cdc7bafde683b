// The real typer in tmux with a sound server that accepts and never answers: the tone's thread
// then waits in SDL without end, and still every way out ends the game within a few seconds
// with its usual status and a usable terminal.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "fake_sound_server.h"
#include "tmux_rig.h"

namespace typer {
namespace {

using namespace rig;

struct SilentServerExit {
  const char* name;
  int signal;  // 0: the keys
  const char* keys;
  int status;
};

class SilentSoundServer : public ::testing::TestWithParam<SilentServerExit> {};

TEST_P(SilentSoundServer, NeverHoldsUpTheEnd) {
  REQUIRE_TMUX();
  const SilentServerExit& e = GetParam();
  Tmux t(e.name);
  test::FakeSoundServer server(t.dir() / "native");
  ASSERT_TRUE(server.listening());
  t.start("env -u SDL_AUDIODRIVER PULSE_SERVER=" + shell_quote(server.address()) + " " + kTyper);
  ASSERT_TRUE(t.wait_for_text("Нажмите любую клавишу...")) << t.capture();
  t.keys("Enter");  // the tone on: its thread goes to the server and waits there
  for (int i = 0; i < 100 && server.accepted() == 0; ++i) std::this_thread::sleep_for(50ms);
  ASSERT_GT(server.accepted(), 0) << "SDL never came to the server";
  std::this_thread::sleep_for(300ms);
  const auto start = std::chrono::steady_clock::now();
  if (e.signal != 0) {
    const int pid = t.child_pid();
    ASSERT_GT(pid, 0);
    kill(pid, e.signal);
  } else if (std::string(e.keys) == "Escape") {
    t.keys("Escape");
    ASSERT_TRUE(t.wait_for_text("Выход (Y-да/N-нет)")) << t.capture();
    t.keys("y");
  } else {
    t.keys(e.keys);
  }
  ASSERT_TRUE(t.wait_for_text("rc=" + std::to_string(e.status), "", 10s)) << t.capture();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  t.expect_usable_terminal();
}

INSTANTIATE_TEST_SUITE_P(TerminalEndToEnd, SilentSoundServer,
                         ::testing::Values(SilentServerExit{"EscY", 0, "Escape", 0},
                                           SilentServerExit{"CtrlC", 0, "C-c", 0},
                                           SilentServerExit{"SIGTERM", SIGTERM, "", 143},
                                           SilentServerExit{"SIGINT", SIGINT, "", 130}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace typer
