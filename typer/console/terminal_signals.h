// terminal_signals.h -- the terminal back end's signal and crash handling: the flags its
// handlers set, the pipe that wakes a waiting poll, and what a crash puts back. Used by the
// terminal device's files only.
#pragma once

#include <signal.h>
#include <termios.h>

#include <atomic>
#include <cstddef>

namespace typer {

// ---- State the signal and crash handlers reach; async-signal-safe use only. ----
extern volatile sig_atomic_t g_terminate_signal;
extern volatile sig_atomic_t g_resized;
// A stop asked for: by a SIGTSTP from outside, or by the Ctrl+Z key (for the whole job).
enum : sig_atomic_t { kNoStop, kStopProcess, kStopJob };
extern volatile sig_atomic_t g_stop_request;
extern volatile sig_atomic_t g_continued;
extern volatile sig_atomic_t g_continue_count;
extern int g_wake_pipe[2];
extern std::atomic<bool> g_terminal_taken;
// What a crash restores: the tty modes saved at start and a reset string made in advance.
extern int g_tty_fd;
extern int g_out_fd;
extern struct termios g_saved_tty;
extern char g_reset[512];
extern std::size_t g_reset_length;

// Catches every signal that would end the process (unless it is ignored), the stop, continue
// and resize signals and the crash signals; a crash, exit or std::terminate restores the tty.
void install_handlers();

}  // namespace typer
