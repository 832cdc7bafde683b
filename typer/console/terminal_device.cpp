// ncursesw back end. Curses keeps the terminal in step with a copy of the console's cells; only
// cells that changed since the last present are handed to it, and curses sends only what the
// terminal lacks. The main screen is used, not the alternate one, so the game's last screen
// stays in the terminal after the exit.
#include "terminal_device.h"
#include "terminal_impl.h"

// term.h comes after curses (in terminal_impl.h).
#include <fcntl.h>
#include <poll.h>
#include <term.h>
// term.h names capabilities as macros that clash with ordinary words.
#undef lines
#undef bell
#undef tone
#undef columns
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace typer {
namespace {

// Capability strings go to the terminal the device runs on (putp would pick stdout).
std::FILE* g_cap_out = stdout;
int put_cap_char(int c) {
  return std::fputc(c, g_cap_out);
}
void write_cap(const char* s) {
  tputs(s, 1, put_cap_char);
  std::fflush(g_cap_out);
}

void append_cap(std::string& out, const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  if (s != nullptr && s != reinterpret_cast<const char*>(-1)) out += s;
}

}  // namespace

// Prepared at start-up for the crash handler, which may call nothing that allocates.
void TerminalDevice::Impl::make_reset_string() {
  std::string s;
  append_cap(s, "sgr0");
  append_cap(s, "op");
  append_cap(s, "cnorm");
  append_cap(s, "rmkx");
  const char* cup = tigetstr(const_cast<char*>("cup"));
  if (cup != nullptr && cup != reinterpret_cast<const char*>(-1)) {
    const int row = LINES > top + kRows ? top + kRows : LINES - 1;
    s += tiparm(cup, row < 0 ? 0 : row, 0);
  }
  s += "\r\n";
  g_reset_length = std::min(s.size(), sizeof g_reset);
  std::memcpy(g_reset, s.data(), g_reset_length);
}

// Curses enters the alternate screen at its first refresh; stepping straight back out keeps
// the game on the main screen, where it stays visible after the exit.
void TerminalDevice::Impl::leave_alternate_screen() {
  refresh();
  const char* rmcup = tigetstr(const_cast<char*>("rmcup"));
  if (rmcup != nullptr && rmcup != reinterpret_cast<const char*>(-1)) write_cap(rmcup);
  clearok(curscr, TRUE);
}

// The terminal as the shell had it: curses ended, the modes saved at start (not curses' copy,
// which a stop in the middle of its own work can have taken raw), the cursor below the game.
void TerminalDevice::Impl::give_back() {
  if (tone) tone->set_tone(0);
  const int height = LINES;
  const int below = top + kRows;  // the first row under the game's screen
  if (height > below) {
    // The margin under the game goes back to the terminal's colours, for the shell's lines.
    wattrset(stdscr, A_NORMAL);
    wmove(stdscr, below, 0);
    wclrtobot(stdscr);
    wrefresh(stdscr);
  }
  endwin();
  tcsetattr(in_fd, TCSADRAIN, &g_saved_tty);
  // The prompt goes on the row below the game's screen (scrolling when the window has none).
  const char* cup = tigetstr(const_cast<char*>("cup"));
  if (cup != nullptr && cup != reinterpret_cast<const char*>(-1)) {
    if (height > below) {
      write_cap(tiparm(cup, below, 0));
    } else {
      write_cap(tiparm(cup, height - 1, 0));
      write_cap("\r\n");
    }
  }
  released = true;
}

// Curses resumes at its next refresh; the whole screen is drawn again, at the window's size
// of now, and the game is told to wait for the player.
void TerminalDevice::Impl::take_back() {
  if (released) {
    leave_alternate_screen();
    released = false;
  } else {
    reapply_modes();
  }
  handle_resize();
  interrupted = true;
}

// A stop the game could not see (SIGSTOP) gave the shell the terminal, which may have set
// its own modes (a line at a time, echo, keypad off): the game's are put back.
void TerminalDevice::Impl::reapply_modes() {
  reset_prog_mode();
  keypad(stdscr, TRUE);
  const char* cnorm = tigetstr(const_cast<char*>("cnorm"));
  if (cnorm != nullptr && cnorm != reinterpret_cast<const char*>(-1)) write_cap(cnorm);
}

// A job continued in the background may neither set the terminal's modes nor draw: that
// waits until the shell gives it the terminal again. Not the controlling terminal: ours.
bool TerminalDevice::Impl::in_foreground() const {
  const pid_t owner = tcgetpgrp(in_fd);
  return owner < 0 || owner == getpgrp();
}

// Ctrl+Z or SIGTSTP: the terminal is given back, then the process (for Ctrl+Z the whole job,
// as the terminal's own suspend key would) stops with the default action. A SIGCONT that came
// meanwhile cancels the stop.
void TerminalDevice::Impl::suspend() {
  const bool whole_job = g_stop_request == kStopJob;
  g_stop_request = kNoStop;
  const sig_atomic_t continues = g_continue_count;
  if (!background) give_back();
  if (g_continue_count == continues) {
    struct sigaction stop_now;
    struct sigaction ours;
    std::memset(&stop_now, 0, sizeof stop_now);
    sigemptyset(&stop_now.sa_mask);
    stop_now.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &stop_now, &ours);
    // An orphaned job ignores the stop and goes on; so does a program started with it ignored.
    if (ours.sa_handler != SIG_IGN) kill(whole_job ? 0 : getpid(), SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
  }
  g_continued = 1;
}

// Stops asked for and continues that came, at a point where curses may be used. Every
// continue in the foreground takes the terminal back, also after a SIGSTOP from outside: the
// shell may have written and set its modes meanwhile.
void TerminalDevice::Impl::serve_job_control() {
  if (g_stop_request != kNoStop) suspend();
  if (g_continued) {
    g_continued = 0;
    background = true;
  }
  if (background && in_foreground()) {
    background = false;
    take_back();
  }
}

void TerminalDevice::Impl::drain_wake_pipe() {
  char buffer[64];
  while (read(g_wake_pipe[0], buffer, sizeof buffer) > 0) {
  }
}

// While the window is too small, or the job runs in the background, the game stands still.
// Keys typed into a too-small window are dropped; in the background the terminal is not even
// read, and a look every quarter second finds the job brought back to the foreground.
void TerminalDevice::Impl::wait_until_shown() {
  while ((too_small || background) && !break_pending && terminate_code() < 0) {
    pollfd fds[2] = {{g_wake_pipe[0], POLLIN, 0}, {in_fd, POLLIN, 0}};
    if (::poll(fds, background ? 1 : 2, background ? 250 : -1) < 0 && errno != EINTR) break;
    drain_wake_pipe();
    if (!background) {
      if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) g_terminate_signal = SIGHUP;
      if (fds[1].revents & POLLIN) read_keys(nullptr);
    }
    serve_job_control();
    if (g_resized && !background) handle_resize();
  }
}

TerminalDevice::TerminalDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

namespace {

// Whether the game can run here at all, before anything of the terminal is touched.
bool can_take_terminal(int in_fd, int out_fd, std::string& error) {
  if (!isatty(out_fd)) {
    error = "вывод направлен не в терминал: запустите игру в окне терминала";
    return false;
  }
  if (!isatty(in_fd)) {
    error = "ввод идёт не с терминала: запустите игру в окне терминала";
    return false;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "не задан тип терминала (переменная TERM)";
    return false;
  }
  if (g_terminal_taken) {
    error = "терминал уже занят";
    return false;
  }
  return true;
}

// Library chatter on stderr would land in the middle of the game's screen: it goes to
// /dev/null, and the old stderr is kept to be put back.
int hide_stderr() {
  const int saved = dup(STDERR_FILENO);
  const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null_fd >= 0) {
    dup2(null_fd, STDERR_FILENO);
    close(null_fd);
  }
  return saved;
}

// Curses' input and output modes for the game: raw keys without echo, no waiting for input,
// a short Esc delay, the cursor shown, and the terminal's colours.
void set_curses_modes(TerminalDevice::Impl& impl) {
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(25);
  curs_set(1);
  impl.colours = has_colors();
  if (impl.colours) {
    start_color();
    // Pair 0 stays the terminal's own colours: beyond the 80x25 field and in the too-small
    // message; every cell of the field has an explicit pair.
    use_default_colors();
    impl.sixteen_colours = COLORS >= 16;
  }
}

}  // namespace

std::unique_ptr<TerminalDevice> TerminalDevice::open(const Options& options, std::string& error) {
  const int in_fd = fileno(options.in);
  const int out_fd = fileno(options.out);
  if (!can_take_terminal(in_fd, out_fd, error)) return nullptr;
  const char* term = std::getenv("TERM");

  auto impl = std::make_unique<Impl>();
  impl->choose_glyphs();
  impl->in_fd = in_fd;
  impl->out_fd = out_fd;
  impl->own_process = options.own_process;
  if (g_wake_pipe[0] < 0 && pipe2(g_wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = "не удаётся создать канал ожидания";
    return nullptr;
  }
  if (tcgetattr(in_fd, &g_saved_tty) != 0) {
    error = "не удаётся прочитать режим терминала";
    return nullptr;
  }
  g_tty_fd = in_fd;
  g_out_fd = out_fd;
  g_cap_out = options.out;
  g_terminate_signal = 0;
  if (options.own_process) install_handlers();  // before curses, which then keeps its hands off

  // Curses reports an unknown terminal on stderr, which is still the user's terminal here.
  impl->screen = newterm(nullptr, options.out, options.in);
  if (impl->screen == nullptr) {
    error = std::string("неизвестный тип терминала «TERM=") + term +
            "»; попробуйте TERM=xterm-256color";
    return nullptr;
  }
  const char* cup = tigetstr(const_cast<char*>("cup"));
  if (cup == nullptr || cup == reinterpret_cast<const char*>(-1)) {
    endwin();
    delscreen(impl->screen);
    error = std::string("терминал «TERM=") + term + "» не поддерживает перемещение курсора";
    return nullptr;
  }
  g_terminal_taken = true;

  if (options.own_process && isatty(STDERR_FILENO)) impl->saved_stderr = hide_stderr();
  set_curses_modes(*impl);
  impl->define_keypad_keys();
  impl->leave_alternate_screen();
  impl->place_field();
  impl->make_reset_string();
  return std::unique_ptr<TerminalDevice>(new TerminalDevice(std::move(impl)));
}

TerminalDevice::~TerminalDevice() {
  if (!impl_->released) impl_->give_back();
  delscreen(impl_->screen);
  g_terminal_taken = false;
  if (impl_->saved_stderr >= 0) {
    dup2(impl_->saved_stderr, STDERR_FILENO);
    close(impl_->saved_stderr);
  }
}

DeviceEvents TerminalDevice::poll(KeyQueue& keys) {
  impl_->serve_job_control();
  if (g_resized && !impl_->background) impl_->handle_resize();
  while (!impl_->early.empty()) keys.push(impl_->early.pop());
  pollfd fd{impl_->in_fd, POLLIN, 0};
  if (!impl_->background && ::poll(&fd, 1, 0) > 0) {
    if (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) g_terminate_signal = SIGHUP;
    impl_->read_keys(&keys);
    impl_->serve_job_control();
  }
  DeviceEvents events;
  events.break_key = impl_->break_pending;
  impl_->break_pending = false;
  events.terminate = impl_->terminate_code();
  events.interrupted = impl_->interrupted;
  impl_->interrupted = false;
  return events;
}

void TerminalDevice::wait_input() {
  if (impl_->break_pending || impl_->terminate_code() >= 0 || !impl_->early.empty()) return;
  if (g_stop_request != kNoStop || g_continued || impl_->background) return;
  pollfd fds[2] = {{impl_->in_fd, POLLIN, 0}, {g_wake_pipe[0], POLLIN, 0}};
  if (::poll(fds, 2, -1) < 0) return;  // a signal: the caller looks again
  if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) g_terminate_signal = SIGHUP;
  impl_->drain_wake_pipe();
  if (g_resized) impl_->handle_resize();
}

void TerminalDevice::finish(const TextScreen& screen) {
  if (impl_->background) return;  // the shell's terminal now: the game's end draws nothing
  if (g_resized) impl_->handle_resize();
  if (screen.version() != impl_->presented_version) {
    for (int row = 1; row <= kRows; ++row)
      for (int col = 1; col <= kColumns; ++col)
        impl_->wanted[(row - 1) * kColumns + col - 1] = screen.cell(col, row);
    impl_->cursor_column = screen.cursor_column();
    impl_->cursor_row = screen.cursor_row();
    impl_->presented_version = screen.version();
    if (!impl_->too_small) impl_->paint();
  }
  if (impl_->too_small && !impl_->message_shown) impl_->show_too_small();
}

// While the window is too small, or the game is in the background, it waits here until it
// can be seen again.
void TerminalDevice::present(const TextScreen& screen) {
  if (impl_->background) impl_->wait_until_shown();
  finish(screen);
  if (impl_->too_small) impl_->wait_until_shown();
}

void TerminalDevice::sleep_ms(int ms) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(ms);
  while (impl_->terminate_code() < 0) {
    // Rounded up: poll counts whole milliseconds and must not wake before the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now()).count();
    if (left <= 0) break;
    // Keys are read as they come, so an Esc is told from Alt by its own timing; not in the
    // background, where reading the terminal would stop the job.
    pollfd fds[2] = {{g_wake_pipe[0], POLLIN, 0}, {impl_->in_fd, POLLIN, 0}};
    ::poll(fds, impl_->background ? 1 : 2, static_cast<int>(left));
    impl_->drain_wake_pipe();
    if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      g_terminate_signal = SIGHUP;
    } else if (fds[1].revents & POLLIN) {
      impl_->read_keys(&impl_->early);
    }
    impl_->serve_job_control();
    if (g_resized) impl_->handle_resize();
  }
}

void TerminalDevice::set_tone_output(ToneOutput* tone) {
  impl_->tone = tone;
}

void TerminalDevice::tone(int hz) {
  if (impl_->tone && !impl_->released) impl_->tone->set_tone(hz);
}

void TerminalDevice::bell() {
  beep();
}

}  // namespace typer
