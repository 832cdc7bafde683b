// ncursesw back end. Curses keeps the terminal in step with a copy of the console's cells; only
// cells that changed since the last present are handed to it, and curses sends only what the
// terminal lacks. The main screen is used, not the alternate one, so the game's last screen
// stays in the terminal after the exit.
#include "terminal_device.h"

#include "console.h"
#include "cp866.h"
#include "key_codes.h"

// Curses comes after our own headers: its macros (clear, erase, ...) would rename our methods.
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
// term.h names capabilities as macros that clash with ordinary words.
#undef lines
#undef bell
#undef tone
#undef columns
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace typer {
namespace {

// ---- State the signal and crash handlers reach; async-signal-safe use only. ----
volatile sig_atomic_t g_terminate_signal = 0;
volatile sig_atomic_t g_resized = 0;
int g_wake_pipe[2] = {-1, -1};
std::atomic<bool> g_terminal_taken{false};
int g_tty_fd = -1;
int g_out_fd = -1;
struct termios g_saved_tty;
char g_reset[512];
std::size_t g_reset_length = 0;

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

void install_handlers() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocked wait must wake up
  sa.sa_handler = on_terminate_signal;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &sa, nullptr);
  sa.sa_handler = on_resize_signal;
  sigaction(SIGWINCH, &sa, nullptr);
  sa.sa_handler = on_crash_signal;
  sa.sa_flags = SA_RESETHAND;
  for (int sig : kCrashSignals) sigaction(sig, &sa, nullptr);
  std::atexit(emergency_restore);
  std::set_terminate([] {
    emergency_restore();
    std::abort();
  });
}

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

// CGA colours have blue in bit 0, curses has red there.
int curses_colour(int cga) {
  return ((cga & 1) << 2) | (cga & 2) | ((cga & 4) >> 2);
}

// Curses key codes we give to keypad sequences the terminal description lacks.
constexpr int kOwnKeyBase = KEY_MAX + 1;
struct KeypadKey {
  const char* sequence;
  std::uint8_t code;
};
constexpr KeypadKey kKeypadKeys[] = {
    {"\033Op", '0'}, {"\033Oq", '1'}, {"\033Or", '2'},          {"\033Os", '3'}, {"\033Ot", '4'},
    {"\033Ou", '5'}, {"\033Ov", '6'}, {"\033Ow", '7'},          {"\033Ox", '8'}, {"\033Oy", '9'},
    {"\033Oj", '*'}, {"\033Ok", '+'}, {"\033Ol", ','},          {"\033Om", '-'}, {"\033On", '.'},
    {"\033Oo", '/'}, {"\033OX", '='}, {"\033OM", keys::kEnter},
};

// Scan code of a curses function key, 0 for keys the old keyboard had no code for.
std::uint8_t scan_code_of(int key) {
  using namespace keys;
  if (key >= KEY_F(1) && key <= KEY_F(10)) return static_cast<std::uint8_t>(kF1 + key - KEY_F(1));
  if (key == KEY_F(11)) return kF11;
  if (key == KEY_F(12)) return kF12;
  if (key >= KEY_F(13) && key <= KEY_F(22))
    return static_cast<std::uint8_t>(kShiftF1 + key - KEY_F(13));
  if (key >= KEY_F(25) && key <= KEY_F(34))
    return static_cast<std::uint8_t>(kCtrlF1 + key - KEY_F(25));
  switch (key) {
    case KEY_UP:
    case KEY_SR:
      return kUp;
    case KEY_DOWN:
    case KEY_SF:
      return kDown;
    case KEY_LEFT:
    case KEY_SLEFT:
      return kLeft;
    case KEY_RIGHT:
    case KEY_SRIGHT:
      return kRight;
    case KEY_HOME:
    case KEY_SHOME:
    case KEY_A1:
    case KEY_FIND:
      return kHome;
    case KEY_END:
    case KEY_SEND:
    case KEY_C1:
    case KEY_SELECT:
      return kEnd;
    case KEY_PPAGE:
    case KEY_SPREVIOUS:
    case KEY_A3:
      return kPgUp;
    case KEY_NPAGE:
    case KEY_SNEXT:
    case KEY_C3:
      return kPgDn;
    case KEY_IC:
    case KEY_SIC:
      return kIns;
    case KEY_DC:
    case KEY_SDC:
      return kDel;
    case KEY_B2:
    case KEY_BEG:
      return kCentre;
    case KEY_BTAB:
      return kShiftTab;
    default:
      return 0;
  }
}

constexpr const wchar_t* kTooSmall[] = {
    L"Окно терминала слишком мало для игры.",
    L"Нужно не меньше 80x25 знакомест.",
    L"Увеличьте окно: игра продолжится,",
    L"как только оно станет достаточным.",
};

}  // namespace

struct TerminalDevice::Impl {
  SCREEN* screen = nullptr;
  int in_fd = -1;
  int out_fd = -1;
  bool own_process = false;
  int saved_stderr = -1;
  bool colours = false;
  bool sixteen_colours = false;
  int next_pair = 1;
  std::array<short, 256> pair_of_attr{};  // 0: not yet made
  bool too_small = false;
  bool break_pending = false;
  std::array<Cell, kColumns * kRows> wanted{};   // the console's cells at the last present
  std::array<Cell, kColumns * kRows> painted{};  // what curses holds
  bool painted_valid = false;
  bool message_shown = false;  // the too-small message is on the terminal
  int cursor_column = 1;
  int cursor_row = 1;
  std::uint64_t presented_version = ~0ull;

  void make_reset_string();
  void leave_alternate_screen();
  void define_keypad_keys();
  attr_t attrs_of(std::uint8_t attr, short& pair);
  void paint();
  void show_too_small();
  void handle_resize();
  void drain_wake_pipe();
  void read_keys(KeyQueue* keys);
  void push_char(wint_t c, KeyQueue* keys);
  void wait_for_room();
  int terminate_code() const { return g_terminate_signal ? 128 + g_terminate_signal : -1; }
};

// Prepared at start-up for the crash handler, which may call nothing that allocates.
void TerminalDevice::Impl::make_reset_string() {
  std::string s;
  append_cap(s, "sgr0");
  append_cap(s, "op");
  append_cap(s, "cnorm");
  append_cap(s, "rmkx");
  const char* cup = tigetstr(const_cast<char*>("cup"));
  if (cup != nullptr && cup != reinterpret_cast<const char*>(-1)) {
    const int row = LINES > kRows ? kRows : LINES - 1;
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

void TerminalDevice::Impl::define_keypad_keys() {
  for (std::size_t i = 0; i < std::size(kKeypadKeys); ++i)
    if (key_defined(kKeypadKeys[i].sequence) == 0)
      define_key(kKeypadKeys[i].sequence, kOwnKeyBase + static_cast<int>(i));
}

attr_t TerminalDevice::Impl::attrs_of(std::uint8_t attr, short& pair) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  attr_t attrs = A_NORMAL;
  pair = 0;
  if (!colours) {
    // Monochrome: raised bars in reverse video, the bright banner in bold.
    if (bg != 0 && bg != 3) attrs |= A_REVERSE;
    if (fg & 8) attrs |= A_BOLD;
    return attrs;
  }
  if (pair_of_attr[attr] == 0 && next_pair < COLOR_PAIRS) {
    int curses_fg = curses_colour(fg);
    if (fg & 8) curses_fg += sixteen_colours ? 8 : 0;
    init_pair(static_cast<short>(next_pair), static_cast<short>(curses_fg),
              static_cast<short>(curses_colour(bg)));
    pair_of_attr[attr] = static_cast<short>(next_pair++);
  }
  pair = pair_of_attr[attr];
  if ((fg & 8) && !sixteen_colours) attrs |= A_BOLD;
  return attrs;
}

void TerminalDevice::Impl::paint() {
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < kColumns; ++col) {
      const Cell& c = wanted[row * kColumns + col];
      Cell& p = painted[row * kColumns + col];
      if (painted_valid && c == p) continue;
      short pair = 0;
      const attr_t attrs = attrs_of(c.attr, pair);
      const wchar_t glyph[2] = {static_cast<wchar_t>(cp866::glyph(c.ch)), 0};
      cchar_t cc;
      setcchar(&cc, glyph, attrs, pair, nullptr);
      mvwadd_wch(stdscr, row, col, &cc);
      p = c;
    }
  painted_valid = true;
  message_shown = false;
  wmove(stdscr, cursor_row - 1, cursor_column - 1);
  wrefresh(stdscr);
}

void TerminalDevice::Impl::show_too_small() {
  werase(stdscr);
  int row = 0;
  for (const wchar_t* line : kTooSmall)
    if (row < LINES) mvwaddnwstr(stdscr, row++, 0, line, COLS);
  wmove(stdscr, row < LINES ? row : LINES - 1, 0);
  wrefresh(stdscr);
  painted_valid = false;
  message_shown = true;
}

void TerminalDevice::Impl::handle_resize() {
  g_resized = 0;
  struct winsize ws;
  if (ioctl(out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resize_term(ws.ws_row, ws.ws_col);
  too_small = LINES < kRows || COLS < kColumns;
  make_reset_string();
  clearok(curscr, TRUE);
  if (too_small) {
    show_too_small();
  } else {
    werase(stdscr);
    painted_valid = false;
    paint();
  }
}

void TerminalDevice::Impl::drain_wake_pipe() {
  char buffer[64];
  while (read(g_wake_pipe[0], buffer, sizeof buffer) > 0) {
  }
}

// A key as the console queues it: CP866 for characters, 0 and a scan code for the others.
// Ctrl+C is the break key.
void TerminalDevice::Impl::push_char(wint_t c, KeyQueue* keys) {
  if (c == 3) {
    break_pending = true;
    return;
  }
  if (keys == nullptr) return;
  if (c == 0) {  // Ctrl+2 on the old keyboard
    keys->push(0);
    keys->push(3);
  } else if (c == 127) {
    keys->push(keys::kBackspace);
  } else if (auto code = cp866::from_unicode(static_cast<char32_t>(c))) {
    keys->push(*code);
  }
}

// Reads all waiting input; with keys null (the too-small wait) keys are dropped.
void TerminalDevice::Impl::read_keys(KeyQueue* keys) {
  wint_t ch;
  int kind;
  while ((kind = wget_wch(stdscr, &ch)) != ERR) {
    if (kind == OK) {
      push_char(ch, keys);
      continue;
    }
    const int key = static_cast<int>(ch);
    if (key >= kOwnKeyBase && key < kOwnKeyBase + static_cast<int>(std::size(kKeypadKeys))) {
      if (keys) keys->push(kKeypadKeys[key - kOwnKeyBase].code);
    } else if (key == KEY_BACKSPACE) {
      if (keys) keys->push(keys::kBackspace);
    } else if (key == KEY_ENTER) {
      if (keys) keys->push(keys::kEnter);
    } else if (const std::uint8_t scan = scan_code_of(key); scan != 0 && keys) {
      keys->push(0);
      keys->push(scan);
    }
  }
}

// While the window is too small the game stands still; keys typed meanwhile are dropped.
void TerminalDevice::Impl::wait_for_room() {
  while (too_small && !break_pending && terminate_code() < 0) {
    pollfd fds[2] = {{in_fd, POLLIN, 0}, {g_wake_pipe[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) break;
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) g_terminate_signal = SIGHUP;
    drain_wake_pipe();
    if (fds[0].revents & POLLIN) read_keys(nullptr);
    if (g_resized) handle_resize();
  }
}

TerminalDevice::TerminalDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<TerminalDevice> TerminalDevice::open(const Options& options, std::string& error) {
  const int in_fd = fileno(options.in);
  const int out_fd = fileno(options.out);
  if (!isatty(out_fd)) {
    error = "вывод направлен не в терминал; запустите игру в окне терминала.";
    return nullptr;
  }
  if (!isatty(in_fd)) {
    error = "ввод идёт не с терминала; запустите игру в окне терминала.";
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "не задан тип терминала (переменная TERM).";
    return nullptr;
  }
  if (g_terminal_taken) {
    error = "терминал уже занят.";
    return nullptr;
  }

  auto impl = std::make_unique<Impl>();
  impl->in_fd = in_fd;
  impl->out_fd = out_fd;
  impl->own_process = options.own_process;
  if (g_wake_pipe[0] < 0 && pipe2(g_wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = "не удалось создать канал ожидания.";
    return nullptr;
  }
  if (tcgetattr(in_fd, &g_saved_tty) != 0) {
    error = "не удалось прочитать режим терминала.";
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
    error = std::string("неизвестный тип терминала TERM=\"") + term +
            "\"; попробуйте TERM=xterm-256color.";
    return nullptr;
  }
  const char* cup = tigetstr(const_cast<char*>("cup"));
  if (cup == nullptr || cup == reinterpret_cast<const char*>(-1)) {
    endwin();
    delscreen(impl->screen);
    error = std::string("терминал TERM=\"") + term + "\" не умеет ставить курсор.";
    return nullptr;
  }
  g_terminal_taken = true;

  if (options.own_process && isatty(STDERR_FILENO)) {
    // Library chatter on stderr would land in the middle of the game's screen.
    impl->saved_stderr = dup(STDERR_FILENO);
    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null_fd >= 0) {
      dup2(null_fd, STDERR_FILENO);
      close(null_fd);
    }
  }

  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(25);
  curs_set(1);
  impl->colours = has_colors();
  if (impl->colours) {
    start_color();
    // Pair 0 stays the terminal's own colours: beyond the 80x25 field and in the too-small
    // message; every cell of the field has an explicit pair.
    use_default_colors();
    impl->sixteen_colours = COLORS >= 16;
  }
  impl->define_keypad_keys();
  impl->leave_alternate_screen();
  impl->too_small = LINES < kRows || COLS < kColumns;
  impl->make_reset_string();
  return std::unique_ptr<TerminalDevice>(new TerminalDevice(std::move(impl)));
}

TerminalDevice::~TerminalDevice() {
  if (tone_) tone_->set_tone(0);
  const int height = LINES;
  endwin();
  // The prompt goes on the row below the game's screen (scrolling when the window has none).
  const char* cup = tigetstr(const_cast<char*>("cup"));
  if (cup != nullptr && cup != reinterpret_cast<const char*>(-1)) {
    if (height > kRows) {
      write_cap(tiparm(cup, kRows, 0));
    } else {
      write_cap(tiparm(cup, height - 1, 0));
      write_cap("\r\n");
    }
  }
  delscreen(impl_->screen);
  g_terminal_taken = false;
  if (impl_->saved_stderr >= 0) {
    dup2(impl_->saved_stderr, STDERR_FILENO);
    close(impl_->saved_stderr);
  }
}

DeviceEvents TerminalDevice::poll(KeyQueue& keys) {
  if (g_resized) impl_->handle_resize();
  pollfd fd{impl_->in_fd, POLLIN, 0};
  if (::poll(&fd, 1, 0) > 0) {
    if (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) g_terminate_signal = SIGHUP;
    impl_->read_keys(&keys);
  }
  DeviceEvents events;
  events.break_key = impl_->break_pending;
  impl_->break_pending = false;
  events.terminate = impl_->terminate_code();
  return events;
}

void TerminalDevice::wait_input() {
  if (impl_->break_pending || impl_->terminate_code() >= 0) return;
  pollfd fds[2] = {{impl_->in_fd, POLLIN, 0}, {g_wake_pipe[0], POLLIN, 0}};
  if (::poll(fds, 2, -1) < 0) return;  // a signal: the caller looks again
  if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) g_terminate_signal = SIGHUP;
  impl_->drain_wake_pipe();
  if (g_resized) impl_->handle_resize();
}

void TerminalDevice::finish(const TextScreen& screen) {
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

// While the window is too small the game waits here until it is large enough again.
void TerminalDevice::present(const TextScreen& screen) {
  finish(screen);
  if (impl_->too_small) impl_->wait_for_room();
}

void TerminalDevice::sleep_ms(int ms) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(ms);
  while (impl_->terminate_code() < 0) {
    // Rounded up: poll counts whole milliseconds and must not wake before the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now()).count();
    if (left <= 0) break;
    pollfd fd{g_wake_pipe[0], POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(left));
    impl_->drain_wake_pipe();
    if (g_resized) impl_->handle_resize();
  }
}

void TerminalDevice::tone(int hz) {
  if (tone_) tone_->set_tone(hz);
}

void TerminalDevice::bell() {
  beep();
}

}  // namespace typer
