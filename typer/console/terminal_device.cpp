// ncursesw back end. Curses keeps the terminal in step with a copy of the console's cells; only
// cells that changed since the last present are handed to it, and curses sends only what the
// terminal lacks. The main screen is used, not the alternate one, so the game's last screen
// stays in the terminal after the exit.
#include "terminal_device.h"

#include "ascii_shapes.h"
#include "console.h"
#include "cp866.h"
#include "key_codes.h"
#include "keyboard_layout.h"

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
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <string>
#include <string_view>

namespace typer {
namespace {

// ---- State the signal and crash handlers reach; async-signal-safe use only. ----
volatile sig_atomic_t g_terminate_signal = 0;
volatile sig_atomic_t g_resized = 0;
// A stop asked for: by a SIGTSTP from outside, or by the Ctrl+Z key (for the whole job).
enum : sig_atomic_t { kNoStop, kStopProcess, kStopJob };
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

// The scan code the old keyboard gave with 0 for Alt and the key that types c (the US and the
// Russian layout alike), or 0 where it gave none.
std::uint8_t alt_scan_code(char32_t c) {
  if (c >= 0x0410 && c <= 0x042F) c += 0x20;  // Russian capitals as their small letters
  if (c == 0x0401) c = 0x0451;
  for (std::size_t r = 0; r < std::size(keyboard_layout::kLatinRows) && c != 0; ++r) {
    const keyboard_layout::Row& latin = keyboard_layout::kLatinRows[r];
    for (const std::u32string_view keys :
         {latin.normal, latin.shifted, keyboard_layout::kRussianRows[r].normal}) {
      if (const auto at = keys.find(c); at != std::u32string_view::npos) {
        const int scan = latin.first_scan + static_cast<int>(at);
        // Alt with the digit row gives codes of its own: Alt+1 0x78 .. Alt+= 0x83.
        return static_cast<std::uint8_t>(r == 0 ? scan + 0x76 : scan);
      }
    }
  }
  switch (c) {
    case keys::kEsc:
      return 1;
    case keys::kBackspace:
    case 127:
      return 14;
    case keys::kEnter:
      return 28;
    case keys::kTab:
      return 165;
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
  ToneOutput* tone = nullptr;
  bool released = false;             // given back for a stop; taken again on the way on
  bool interrupted = false;          // the screen came back after a stop or a too-small window
  KeyQueue early;                    // keys read while resting, in the order they came
  std::array<wchar_t, 256> shown{};  // what each CP866 byte is written as

  void choose_glyphs();
  void make_reset_string();
  void give_back();
  void take_back();
  void suspend();
  void serve_job_control();
  void leave_alternate_screen();
  void define_keypad_keys();
  attr_t attrs_of(std::uint8_t attr, short& pair);
  void paint();
  void show_too_small();
  void handle_resize();
  void drain_wake_pipe();
  void read_keys(KeyQueue* keys);
  void push_char(wint_t c, KeyQueue* keys);
  void push_function_key(int key, KeyQueue* keys);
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
      const wchar_t glyph[2] = {shown[c.ch], 0};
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

// The terminal writes what the locale's character set holds; the rest takes its ASCII shape.
wchar_t representable(wchar_t c) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  if (std::wcrtomb(bytes, c, &state) != static_cast<std::size_t>(-1)) return c;
  return static_cast<wchar_t>(nearest_ascii(static_cast<char32_t>(c)));
}

void TerminalDevice::Impl::choose_glyphs() {
  for (int b = 0; b < 256; ++b)
    shown[b] = representable(static_cast<wchar_t>(cp866::glyph(static_cast<std::uint8_t>(b))));
}

void TerminalDevice::Impl::show_too_small() {
  werase(stdscr);
  int row = 0;
  for (const wchar_t* line : kTooSmall) {
    std::wstring text(line);
    for (wchar_t& c : text) c = representable(c);
    if (row < LINES) mvwaddnwstr(stdscr, row++, 0, text.c_str(), COLS);
  }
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
  const bool was_too_small = too_small;
  too_small = LINES < kRows || COLS < kColumns;
  if (was_too_small && !too_small) interrupted = true;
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

// The terminal as the shell had it: curses ended, the modes saved at start (not curses' copy,
// which a stop in the middle of its own work can have taken raw), the cursor below the game.
void TerminalDevice::Impl::give_back() {
  if (tone) tone->set_tone(0);
  const int height = LINES;
  endwin();
  tcsetattr(in_fd, TCSADRAIN, &g_saved_tty);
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
  released = true;
}

// Curses resumes at its next refresh; the whole screen is drawn again, at the window's size
// of now, and the game is told to wait for the player.
void TerminalDevice::Impl::take_back() {
  if (released) {
    leave_alternate_screen();
    released = false;
  }
  handle_resize();
  interrupted = true;
}

// Ctrl+Z or SIGTSTP: the terminal is given back, then the process (for Ctrl+Z the whole job,
// as the terminal's own suspend key would) stops with the default action. A SIGCONT that came
// meanwhile cancels the stop.
void TerminalDevice::Impl::suspend() {
  const bool whole_job = g_stop_request == kStopJob;
  g_stop_request = kNoStop;
  const sig_atomic_t continues = g_continue_count;
  give_back();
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

// Stops asked for and continues that came, at a point where curses may be used.
void TerminalDevice::Impl::serve_job_control() {
  if (g_stop_request != kNoStop) suspend();
  if (g_continued) {
    g_continued = 0;
    take_back();  // also after a SIGSTOP from outside: the shell may have written meanwhile
  }
}

void TerminalDevice::Impl::drain_wake_pipe() {
  char buffer[64];
  while (read(g_wake_pipe[0], buffer, sizeof buffer) > 0) {
  }
}

// A key as the console queues it: CP866 for characters, 0 and a scan code for the others.
// Ctrl+C is the break key, Ctrl+Z the suspend key.
void TerminalDevice::Impl::push_char(wint_t c, KeyQueue* keys) {
  if (c == 3) {
    break_pending = true;
    return;
  }
  if (c == 26 && own_process) {  // Ctrl+Z; a host program keeps its own job control
    g_stop_request = kStopJob;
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

void TerminalDevice::Impl::push_function_key(int key, KeyQueue* keys) {
  if (keys == nullptr) return;
  if (key >= kOwnKeyBase && key < kOwnKeyBase + static_cast<int>(std::size(kKeypadKeys))) {
    keys->push(kKeypadKeys[key - kOwnKeyBase].code);
  } else if (key == KEY_BACKSPACE) {
    keys->push(keys::kBackspace);
  } else if (key == KEY_ENTER) {
    keys->push(keys::kEnter);
  } else if (const std::uint8_t scan = scan_code_of(key); scan != 0) {
    keys->push(0);
    keys->push(scan);
  }
}

// Reads all waiting input; with keys null (the too-small wait) keys are dropped.
// Terminals send Alt+key as Esc and the key's byte at once: curses has then waited the Esc
// delay and holds that byte already, while a lone Esc comes alone.
void TerminalDevice::Impl::read_keys(KeyQueue* keys) {
  wint_t ch;
  int kind;
  while ((kind = wget_wch(stdscr, &ch)) != ERR) {
    if (kind == OK && ch == keys::kEsc) {
      wint_t next;
      const int next_kind = wget_wch(stdscr, &next);
      if (next_kind == ERR) {
        push_char(ch, keys);
        continue;
      }
      if (next_kind == OK) {
        const std::uint8_t scan = alt_scan_code(static_cast<char32_t>(next));
        if (scan != 0 && keys) {
          keys->push(0);
          keys->push(scan);
        } else if (scan == 0) {
          push_char(next, keys);  // no Alt code for it: the key alone
        }
        continue;
      }
      ch = next;  // Alt with a cursor or function key: the key alone
      kind = next_kind;
    }
    if (kind == OK) {
      push_char(ch, keys);
    } else {
      push_function_key(static_cast<int>(ch), keys);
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
    serve_job_control();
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
  impl->choose_glyphs();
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
  if (g_resized) impl_->handle_resize();
  while (!impl_->early.empty()) keys.push(impl_->early.pop());
  pollfd fd{impl_->in_fd, POLLIN, 0};
  if (::poll(&fd, 1, 0) > 0) {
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
  if (g_stop_request != kNoStop || g_continued) return;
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
    // Keys are read as they come, so an Esc is told from Alt by its own timing.
    pollfd fds[2] = {{g_wake_pipe[0], POLLIN, 0}, {impl_->in_fd, POLLIN, 0}};
    ::poll(fds, 2, static_cast<int>(left));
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

void TerminalDevice::bell() {
  beep();
}

}  // namespace typer
