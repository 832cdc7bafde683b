// Signal and crash handling of the terminal back end. The handlers only set flags and wake the
// main loop, which gives the terminal back; a crash restores the tty modes on the spot.
#include "terminal_signals.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>

#include "terminal_device.h"

namespace typer {

volatile sig_atomic_t g_terminate_signal = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_stop_request = kNoStop;
volatile sig_atomic_t g_continued = 0;
volatile sig_atomic_t g_continue_count = 0;
int g_wake_pipe[2] = {-1, -1};
std::atomic<bool> g_terminal_taken{false};
int g_tty_fd = -1;
int g_out_fd = -1;
struct termios g_saved_tty;
char g_reset[512];
std::size_t g_reset_length = 0;

namespace {

void wake() {
  if (g_wake_pipe[1] >= 0) {
    const char c = 0;
    [[maybe_unused]] ssize_t n = write(g_wake_pipe[1], &c, 1);
  }
}

void on_terminate_signal(int sig) {
  g_terminate_signal = sig;
  wake();
}

void on_resize_signal(int) {
  g_resized = 1;
  wake();
}

void on_stop_signal(int) {
  if (g_stop_request == kNoStop) g_stop_request = kStopProcess;
  wake();
}

// A SIGCONT cancels a stop not yet carried out, as it does a pending default stop.
void on_continue_signal(int) {
  g_stop_request = kNoStop;
  g_continue_count = g_continue_count + 1;
  g_continued = 1;
  wake();
}

// Last resort on a crash: tty modes back and the prepared reset string out, nothing else.
void emergency_restore() {
  if (!g_terminal_taken.exchange(false)) return;
  if (g_tty_fd >= 0) tcsetattr(g_tty_fd, TCSANOW, &g_saved_tty);
  if (g_out_fd >= 0 && g_reset_length > 0) {
    [[maybe_unused]] ssize_t n = write(g_out_fd, g_reset, g_reset_length);
  }
}

void on_crash_signal(int sig) {
  emergency_restore();
  signal(sig, SIG_DFL);
  raise(sig);
}

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// Every other signal whose default action ends the process: the main loop gives the terminal
// back and the program then dies of the signal.
constexpr int kTerminateSignals[] = {SIGINT,    SIGTERM, SIGHUP,  SIGQUIT,   SIGPIPE,
                                     SIGALRM,   SIGUSR1, SIGUSR2, SIGXCPU,   SIGXFSZ,
                                     SIGVTALRM, SIGPROF, SIGIO,   SIGSTKFLT, SIGPWR};

void catch_unless_ignored(int sig, const struct sigaction& sa) {
  struct sigaction old;
  if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;  // e.g. nohup
  sigaction(sig, &sa, nullptr);
}

}  // namespace

void install_handlers() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocked wait must wake up
  sa.sa_handler = on_terminate_signal;
  for (int sig : kTerminateSignals) catch_unless_ignored(sig, sa);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) catch_unless_ignored(sig, sa);
  sa.sa_handler = on_resize_signal;
  sigaction(SIGWINCH, &sa, nullptr);
  // Ours before curses starts, so curses installs no stop handler of its own.
  sa.sa_handler = on_stop_signal;
  catch_unless_ignored(SIGTSTP, sa);
  sa.sa_handler = on_continue_signal;
  sigaction(SIGCONT, &sa, nullptr);
  sa.sa_handler = on_crash_signal;
  sa.sa_flags = SA_RESETHAND;
  for (int sig : kCrashSignals) sigaction(sig, &sa, nullptr);
  std::atexit(emergency_restore);
  std::set_terminate([] {
    emergency_restore();
    std::abort();
  });
}

bool ended_by_signal() {
  return g_terminate_signal != 0;
}

void die_of_terminating_signal() {
  const int sig = g_terminate_signal;
  if (sig == 0) return;
  signal(sig, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
}

}  // namespace typer
