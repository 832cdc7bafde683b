// tmux_rig.h -- test helper: the real typer in a private tmux server (one pane, a wrapper
// script that reports the exit status and the tty modes), the pane's cells with their colours,
// and the game's expected start screen. Used by the terminal tests; a Tmux leaves no server and
// no file behind.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cp866.h"
#include "fixed_cells.h"
#include "session.h"

namespace typer::rig {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline std::string run_command(const std::string& cmd, int* status = nullptr) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  const int raw = pclose(p);
  if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

inline bool tmux_present() {
  int status = -1;
  run_command("tmux -V >/dev/null 2>&1", &status);
  return status == 0;
}

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// One private tmux server with one pane running a wrapper script around typer.
class Tmux {
 public:
  explicit Tmux(const std::string& name) {
    static int counter = 0;  // with the pid: unique across the parallel test processes
    socket_ = "typer-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    dir_ = fs::temp_directory_path() / socket_;
    fs::create_directories(dir_);
    (void)name;
  }
  ~Tmux() {
    tmux("kill-server");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  const fs::path& dir() const { return dir_; }
  // The game's $XDG_STATE_HOME in the pane: its results stay in the scratch folder.
  fs::path state() const { return dir_ / "state"; }

  // The pane runs: COMMAND; then reports its status and the tty modes, and reads a line.
  void start(const std::string& command, int width = 80, int height = 25) {
    const fs::path script = dir_ / "run.sh";
    std::ofstream(script) << "export XDG_STATE_HOME=" << shell_quote(state().string()) << "\n"
                          << command << "\n"
                          << "echo \"rc=$?\"\n"
                          << "stty -a | tr '\\n' ' ' > " << shell_quote((dir_ / "stty").string())
                          << "\n"
                          << "echo READY\n"
                          << "read line\n"
                          << "echo \"got:$line\"\n"
                          << "sleep 600\n";
    // The command as separate words: tmux then runs it itself instead of through $SHELL -c,
    // so the pane's first child is the game whatever shell the user has.
    tmux("new-session -d -x " + std::to_string(width) + " -y " + std::to_string(height) + " sh " +
         shell_quote(script.string()));
  }

  // The pane runs an interactive dash, with job control and no line editor that would set
  // the terminal's modes itself, at a "$ " prompt.
  void start_shell() {
    tmux("new-session -d -x 80 -y 25 env -u ENV " +
         shell_quote("XDG_STATE_HOME=" + state().string()) + " " + shell_quote("PS1=$ ") +
         " dash -i");
  }
  std::string pane_tty() {
    std::string tty = tmux("display -p '#{pane_tty}'");
    if (!tty.empty() && tty.back() == '\n') tty.pop_back();
    return tty;
  }
  // The pane's terminal modes as stty reads them from outside.
  std::string modes(const std::string& format = "-a") {
    return run_command("stty " + format + " -F " + shell_quote(pane_tty()) + " | tr '\\n' ' '");
  }

  std::string tmux(const std::string& args) {
    // The server's socket in the scratch folder: tmux leaves it behind after kill-server.
    return run_command("LC_ALL=C.UTF-8 tmux -u -S " + shell_quote((dir_ / "tmux").string()) +
                       " -f /dev/null " + args + " 2>&1");
  }
  std::string capture(const std::string& flags = "") { return tmux("capture-pane -p " + flags); }
  void keys(const std::string& args) { tmux("send-keys " + args); }

  bool wait_for(const std::function<bool(const std::string&)>& ok, const std::string& flags = "",
                std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (ok(capture(flags))) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  bool wait_for_text(const std::string& text, const std::string& flags = "",
                     std::chrono::milliseconds limit = 20s) {
    return wait_for([&](const std::string& s) { return s.find(text) != std::string::npos; }, flags,
                    limit);
  }

  // The pid of the program the pane's shell is running.
  int child_pid() {
    const std::string pane = tmux("display -p '#{pane_pid}'");
    const int shell = std::atoi(pane.c_str());
    std::ifstream in("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) +
                     "/children");
    int pid = 0;
    in >> pid;
    return pid;
  }

  // The tty modes after the program ended, and a line typed into the shell read back.
  void expect_usable_terminal() {
    ASSERT_TRUE(wait_for_text("READY")) << capture();
    const std::string modes = read_file(dir_ / "stty");
    EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
    EXPECT_EQ(modes.find("-icanon"), std::string::npos) << modes;
    EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
    EXPECT_NE(modes.find(" isig"), std::string::npos) << modes;
    EXPECT_NE(modes.find(" icrnl"), std::string::npos) << modes;
    keys("hello Enter");
    EXPECT_TRUE(wait_for_text("got:hello")) << capture();
    const std::string state = tmux("display -p '#{alternate_on} #{keypad_flag} #{cursor_flag}'");
    EXPECT_EQ(state, "0 0 1\n");
  }

 private:
  std::string socket_;
  fs::path dir_;
};

// A cell as the terminal shows it: the character and its colours as 16-colour indices, bright
// text counted from bold where the terminal has only eight.
struct ShownCell {
  char32_t ch = U' ';
  int fg = -1;
  int bg = -1;
};

inline std::vector<std::vector<ShownCell>> parse_capture(const std::string& text) {
  std::vector<std::vector<ShownCell>> rows(1);
  int fg = -1, bg = -1;
  bool bold = false;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\n') {
      rows.emplace_back();
      ++i;
      continue;
    }
    if (text[i] == '\033' && i + 1 < text.size() && text[i + 1] == '[') {
      const std::size_t end = text.find_first_of("ABCDEFGHJKSTfhlmnsu", i + 2);
      if (end == std::string::npos) break;
      if (text[end] == 'm') {
        std::vector<int> params;
        std::stringstream ps(text.substr(i + 2, end - i - 2));
        for (std::string p; std::getline(ps, p, ';');)
          params.push_back(p.empty() ? 0 : std::stoi(p));
        if (params.empty()) params.push_back(0);
        for (std::size_t k = 0; k < params.size(); ++k) {
          const int p = params[k];
          if (p == 0)
            fg = bg = -1, bold = false;
          else if (p == 1)
            bold = true;
          else if (p == 22)
            bold = false;
          else if (p >= 30 && p <= 37)
            fg = p - 30;
          else if (p == 39)
            fg = -1;
          else if (p >= 40 && p <= 47)
            bg = p - 40;
          else if (p == 49)
            bg = -1;
          else if (p >= 90 && p <= 97)
            fg = p - 90 + 8;
          else if (p >= 100 && p <= 107)
            bg = p - 100 + 8;
          else if ((p == 38 || p == 48) && k + 2 < params.size() && params[k + 1] == 5) {
            (p == 38 ? fg : bg) = params[k + 2];
            k += 2;
          }
        }
      }
      i = end + 1;
      continue;
    }
    const char32_t c = cp866::next_utf8(text, i).value_or(0xFFFD);
    rows.back().push_back(ShownCell{c, fg >= 0 && fg < 8 && bold ? fg + 8 : fg, bg});
  }
  return rows;
}

// The text-mode colour as the terminal's index: blue and red change places.
inline int terminal_colour(int cga) {
  return ((cga & 1) << 2) | (cga & 2) | ((cga & 4) >> 2) | (cga & 8);
}

inline TextScreen expected_start_screen() {
  test::Session s;
  s.run();  // stops at the start wait
  return s.screen();
}

// Cells of the pane that differ from want (only the cells no game event changes, if asked);
// shown_as gives the character a glyph is expected to show as (the terminal's charset may
// lack some); left and top, the game's offset in a larger pane.
inline void expect_screen(
    Tmux& t, const TextScreen& want, bool fixed_cells_only,
    char32_t (*shown_as)(char32_t) = [](char32_t c) { return c; }, int left = 0, int top = 0) {
  const auto shown = parse_capture(t.capture("-e -N"));
  ASSERT_GE(shown.size(), static_cast<std::size_t>(top + kRows));
  int wrong = 0;
  for (int r = 1; r <= kRows; ++r) {
    ASSERT_GE(shown[top + r - 1].size(), static_cast<std::size_t>(left + kColumns)) << "row " << r;
    for (int c = 1; c <= kColumns; ++c) {
      if (fixed_cells_only && !test::fixed_cell(c, r)) continue;
      const Cell& cell = want.cell(c, r);
      const ShownCell& got = shown[top + r - 1][left + c - 1];
      const int fg = terminal_colour(cell.attr & 0x0F);
      const int bg = terminal_colour((cell.attr >> 4) & 0x07);
      const bool same = got.ch == shown_as(cp866::glyph(cell.ch)) && got.bg == bg &&
                        (cell.ch == ' ' || got.fg == fg);
      if (!same && ++wrong <= 5)
        ADD_FAILURE() << "cell " << c << "," << r << ": want U+" << std::hex
                      << int(cp866::glyph(cell.ch)) << " fg " << std::dec << fg << " bg " << bg
                      << ", got U+" << std::hex << int(got.ch) << " fg " << std::dec << got.fg
                      << " bg " << got.bg;
    }
  }
  EXPECT_EQ(wrong, 0);
}

inline void expect_start_screen(Tmux& t) {
  ASSERT_TRUE(t.wait_for_text("Нажмите любую клавишу...")) << t.capture();
  expect_screen(t, expected_start_screen(), false);
  EXPECT_EQ(t.tmux("display -p '#{cursor_x},#{cursor_y}'"), "29,21\n");
}

// stty -a lists flags as words, the first of a line too.
inline bool has_mode(const std::string& modes, const std::string& mode) {
  return (" " + modes + " ").find(" " + mode + " ") != std::string::npos;
}
inline void expect_sane_modes(const std::string& modes) {
  for (const char* mode : {"icanon", "echo", "isig", "icrnl", "opost"})
    EXPECT_TRUE(has_mode(modes, mode)) << mode << " is off: " << modes;
}

inline std::string row_of(const std::string& capture, int row) {
  std::istringstream in(capture);
  std::string line;
  for (int i = 1; i <= row && std::getline(in, line); ++i) {
  }
  return line;
}

#define REQUIRE_TMUX() \
  if (!tmux_present()) GTEST_SKIP() << "tmux is not installed"

inline const std::string kTyper = shell_quote(TYPER_PATH);

}  // namespace typer::rig
