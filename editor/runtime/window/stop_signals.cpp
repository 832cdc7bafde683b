// The stop signals' notes, chained in front of SDL's own handlers.
#include "stop_signals.h"

#include <signal.h>

namespace zgr::rt {
namespace {

volatile sig_atomic_t g_noted = 0;
struct sigaction g_passed_to[2];  // SDL's handlers for SIGINT and SIGTERM

void note(int number, siginfo_t* info, void* context) {
  g_noted = number;
  const struct sigaction& next = g_passed_to[number == SIGINT ? 0 : 1];
  if (next.sa_flags & SA_SIGINFO)
    next.sa_sigaction(number, info, context);
  else if (next.sa_handler != SIG_DFL && next.sa_handler != SIG_IGN)
    next.sa_handler(number);
}

}  // namespace

void note_stop_signals() {
  const int signals[2] = {SIGINT, SIGTERM};
  for (int i = 0; i < 2; ++i) {
    struct sigaction current {};
    if (sigaction(signals[i], nullptr, &current) != 0) continue;
    // Ignored from the start, or left to its default (it ends the program by itself).
    if (!(current.sa_flags & SA_SIGINFO) &&
        (current.sa_handler == SIG_IGN || current.sa_handler == SIG_DFL))
      continue;
    g_passed_to[i] = current;
    struct sigaction noting = current;
    noting.sa_flags |= SA_SIGINFO;
    noting.sa_sigaction = note;
    sigaction(signals[i], &noting, nullptr);
  }
}

void die_of_stop_signal() {
  const int number = g_noted;
  if (number == 0) return;
  struct sigaction fallen {};
  fallen.sa_handler = SIG_DFL;
  sigemptyset(&fallen.sa_mask);
  sigaction(number, &fallen, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(number);
}

}  // namespace zgr::rt
