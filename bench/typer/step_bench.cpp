// The drawing work of one falling step on the real terminal back end: erase the letter's last
// row, draw it one row lower, and show the change (curses writes it to a pseudo-terminal whose
// other end a thread drains). Also reports the bytes written per step.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "console/console.h"
#include "console/terminal_device.h"
#include "game_state.h"
#include "screen.h"

namespace {

using namespace typer;

struct PtyTerminal {
  int master = -1, slave = -1;
  std::FILE* out = nullptr;
  std::FILE* in = nullptr;
  std::atomic<long long> bytes{0};
  std::atomic<bool> stop{false};
  std::thread drain;

  PtyTerminal() {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) std::abort();
    out = fdopen(dup(slave), "w");
    in = fdopen(dup(slave), "r");
    drain = std::thread([this] {
      char buffer[65536];
      while (!stop) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes += n;
      }
    });
  }
  // The drain thread's read ends (EIO) once every handle on the slave side is closed.
  ~PtyTerminal() {
    stop = true;
    std::fclose(out);
    std::fclose(in);
    close(slave);
    drain.join();
    close(master);
  }
};

void BM_FallingStep(benchmark::State& state) {
  setenv("TERM", state.range(0) ? "xterm-256color" : "xterm", 1);
  PtyTerminal pty;
  std::string error;
  TerminalDevice::Options options;
  options.out = pty.out;
  options.in = pty.in;
  options.own_process = false;
  auto device = TerminalDevice::open(options, error);
  if (!device) {
    state.SkipWithError(error.c_str());
    return;
  }
  Console con(*device);
  draw_start_screen(con);
  con.delay_ms(0);
  GameState game;
  game.letter = 'Q';
  int row = 1;
  long long steps = 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const long long bytes_before = pty.bytes;
  for (auto _ : state) {
    if (row > 1) erase_letter(con, row - 1);
    if (row > 23) {
      row = 1;
      continue;
    }
    draw_letter(con, game, row++);
    con.delay_ms(0);  // shows the step, as the step's own delay does first
    ++steps;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  state.counters["bytes_per_step"] =
      static_cast<double>(pty.bytes - bytes_before) / static_cast<double>(steps);
  device.reset();
}
BENCHMARK(BM_FallingStep)->Arg(1)->Arg(0)->ArgName("sixteen_colours");

}  // namespace

BENCHMARK_MAIN();
