// The real typer in tmux at 80x25: the start screen's characters and colours as the terminal
// shows them, a hit, leaving with Esc and "y", keys from a UTF-8 terminal, every way out
// (break key, signals, a crash) leaving a usable terminal, a too-small window, refusals.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/ascii_shapes.h"
#include "cp866.h"
#include "fixed_cells.h"
#include "letters.h"
#include "session.h"
#include "tmux_rig.h"

namespace typer {
namespace {

using namespace rig;

TEST(TerminalEndToEnd, StartScreenHitAndExitWithEscY) {
  REQUIRE_TMUX();
  Tmux t("main");
  t.start(kTyper);
  expect_start_screen(t);
  t.keys("a");
  ASSERT_TRUE(t.wait_for([](const std::string& s) {
    return row_of(s, 4).find(" 230 ") != std::string::npos;
  })) << t.capture();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_text("Выход (Y-да/N-нет) ?")) << t.capture();
  t.keys("y");
  ASSERT_TRUE(t.wait_for_text("rc=0")) << t.capture();
  // The game's last screen stays above the prompt.
  const std::string history = t.capture("-S -");
  EXPECT_NE(history.find("Латинский"), std::string::npos) << history;
  EXPECT_NE(history.find("230"), std::string::npos);
  t.expect_usable_terminal();
}

// Sound only when asked: until Enter switches the tone on, typer has one thread, no sound
// library mapped and no audio device open; then SDL is loaded and plays (to a file here).
TEST(TerminalEndToEnd, TheSoundLibraryIsLoadedOnlyWhenTheToneIsSwitchedOn) {
  REQUIRE_TMUX();
  Tmux t("sound");
  const fs::path sound = t.dir() / "sound.raw";
  t.start("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + shell_quote(sound.string()) + " " + kTyper);
  ASSERT_TRUE(t.wait_for_text("Нажмите любую клавишу...")) << t.capture();
  const int pid = t.child_pid();
  ASSERT_GT(pid, 0);
  const std::string proc = "/proc/" + std::to_string(pid);
  auto threads = [&] {
    int n = 0;
    for ([[maybe_unused]] const auto& task : fs::directory_iterator(proc + "/task")) ++n;
    return n;
  };
  auto open_devices = [&] {
    std::string devices;
    for (const auto& fd : fs::directory_iterator(proc + "/fd")) {
      std::error_code ec;
      const std::string target = fs::read_symlink(fd.path(), ec).string();
      if (target.rfind("/dev/snd", 0) == 0 || target == sound.string()) devices += target + " ";
    }
    return devices;
  };
  t.keys("x");  // a miss: the letters fall, silent
  std::this_thread::sleep_for(600ms);
  EXPECT_EQ(threads(), 1);
  EXPECT_EQ(read_file(proc + "/maps").find("libSDL2"), std::string::npos);
  EXPECT_EQ(read_file(proc + "/maps").find("libasound"), std::string::npos);
  EXPECT_EQ(open_devices(), "");
  EXPECT_FALSE(fs::exists(sound));

  t.keys("Enter");  // the tone on
  ASSERT_TRUE(t.wait_for([&](const std::string&) {
    std::error_code ec;
    return fs::file_size(sound, ec) > 0 && !ec;
  })) << "nothing was played";
  EXPECT_NE(read_file(proc + "/maps").find("libSDL2"), std::string::npos);
  EXPECT_GT(threads(), 1);
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_text("Выход (Y-да/N-нет)")) << t.capture();
  t.keys("y");
  ASSERT_TRUE(t.wait_for_text("rc=0")) << t.capture();
  t.expect_usable_terminal();
}

// A locale with no character set of its own keeps the frames and Russian texts: UTF-8.
TEST(TerminalEndToEnd, ThePlainCLocaleDrawsInUtf8) {
  REQUIRE_TMUX();
  Tmux t("clocale");
  t.start("LC_ALL=C LANG=C " + kTyper);
  expect_start_screen(t);
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_text("Выход (Y-да/N-нет)")) << t.capture();
  t.keys("y");
  t.expect_usable_terminal();
}

TEST(TerminalEndToEnd, ColoursDegradeToBoldOnAnEightColourTerminal) {
  REQUIRE_TMUX();
  Tmux t("eight");
  t.start("TERM=screen " + kTyper);
  expect_start_screen(t);
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_text("Выход (Y-да/N-нет)")) << t.capture();
  t.keys("Y");
  t.expect_usable_terminal();
}

// The best-results table waits for a key after a name; then Esc and "y" end the game and the
// terminal must be as it was.
void leave_after_the_best_table(Tmux& t) {
  t.keys("q");
  ASSERT_TRUE(t.wait_for(
      [](const std::string& s) { return row_of(s, 22).find("Нажмите") == std::string::npos; }));
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_text("Выход (Y-да/N-нет)")) << t.capture();
  t.keys("y");
  t.expect_usable_terminal();
}

TEST(TerminalEndToEnd, KeysFromAUtf8TerminalReachTheNameField) {
  REQUIRE_TMUX();
  Tmux t("keys");
  t.start(kTyper);
  ASSERT_TRUE(t.wait_for_text("Нажмите любую клавишу...")) << t.capture();
  t.keys("a");  // 230, then C is lost and the name is asked for
  ASSERT_TRUE(t.wait_for_text("Ваше имя ?")) << t.capture();
  t.keys("Иван BSpace а Up F1 BSpace Tab Enter");
  ASSERT_TRUE(t.wait_for_text("Нажмите любую клавишу...")) << t.capture();
  // Backspace took the н; the field takes printable characters only, so Up and F1 (each a 0
  // and a scan code: Up's 72 would be an "H") and Tab leave nothing; the second Backspace
  // took the second а.
  EXPECT_NE(row_of(t.capture(), 9).find("   Ива        :"), std::string::npos) << t.capture();
  leave_after_the_best_table(t);
}

// Terminals send Alt+key as Esc and the key at once: it reaches the game as 0 and the key's
// scan code (no exit question), and the name field shows both codes; a lone Esc still asks.
TEST(TerminalEndToEnd, AltKeysAreOneKeyWithAScanCode) {
  REQUIRE_TMUX();
  Tmux t("alt");
  t.start(kTyper);
  ASSERT_TRUE(t.wait_for_text("Нажмите любую клавишу...")) << t.capture();
  t.keys("a");  // 230; then C falls unhit and the name is asked for
  ASSERT_TRUE(t.wait_for([](const std::string& s) {
    return row_of(s, 4).find(" 230 ") != std::string::npos;
  })) << t.capture();
  t.keys("M-y");
  std::this_thread::sleep_for(700ms);  // judged within a step or two
  EXPECT_EQ(t.capture().find("Выход (Y-да/N-нет)"), std::string::npos) << t.capture();
  t.keys("M-Y");
  ASSERT_TRUE(t.wait_for_text("Ваше имя ?")) << t.capture();
  // Alt+Y: 0 and 21; Alt+1: 0 and 120 ("x"); Alt+й (the Q key): 0 and 16. The name field
  // takes printable characters only: each Alt key leaves nothing, not even its "x".
  t.keys("M-y M-1 M-й z Enter");
  ASSERT_TRUE(t.wait_for_text("Нажмите любую клавишу...")) << t.capture();
  EXPECT_NE(row_of(t.capture(), 9).find("   z          :"), std::string::npos) << t.capture();
  leave_after_the_best_table(t);
}

// A terminal in another character set (luit between tmux and the game, a locale built for
// the test): the start screen in that set, with the nearest ASCII shapes where it has no
// frames or shades, and a Russian letter typed in it hits the Russian letter.
struct Charset {
  const char* name;
  const char* locale;
  const char* luit_encoding;
  bool has_frames;
};

class Charsets : public ::testing::TestWithParam<Charset> {};

TEST_P(Charsets, StartScreenAndARussianHit) {
  REQUIRE_TMUX();
  const Charset& c = GetParam();
  int status = -1;
  run_command("command -v luit localedef >/dev/null 2>&1", &status);
  if (status != 0) GTEST_SKIP() << "luit or localedef is not installed";
  Tmux t(c.name);
  const std::string charset = std::string(c.locale).substr(std::string(c.locale).find('.') + 1);
  const std::string made = run_command("localedef -i ru_RU -f " + charset + " " +
                                           shell_quote((t.dir() / c.locale).string()) + " 2>&1",
                                       &status);
  if (status != 0) GTEST_SKIP() << "localedef cannot make " << c.locale << ": " << made;
  t.start("LOCPATH=" + shell_quote(t.dir().string()) + " LC_ALL=" + c.locale + " luit -encoding " +
          shell_quote(c.luit_encoding) + " -- " + kTyper);
  ASSERT_TRUE(t.wait_for_text("Нажмите любую клавишу...")) << t.capture();
  if (c.has_frames) {
    expect_start_screen(t);
  } else {
    expect_screen(t, expected_start_screen(), false,
                  [](char32_t g) { return g >= 0x2500 && g <= 0x259F ? nearest_ascii(g) : g; });
  }
  // Tab as the start key: Russian; after the message the second letter of the run falls.
  std::uint32_t seed = 0;
  next_letter(seed, 0);
  const int russian = next_letter(seed, 1);
  std::string typed;
  cp866::append_utf8(typed, cp866::glyph(static_cast<std::uint8_t>(lower_case_of(russian))));
  t.keys("Tab");
  ASSERT_TRUE(t.wait_for_text("Переключитесь на русский")) << t.capture();
  t.keys("q");
  ASSERT_TRUE(t.wait_for([](const std::string& s) {
    return row_of(s, 22).find("Переключитесь") == std::string::npos;
  })) << t.capture();
  t.keys(shell_quote(typed));
  ASSERT_TRUE(t.wait_for([](const std::string& s) {
    return row_of(s, 4).find_first_of("123456789") != std::string::npos;
  })) << "no hit with "
      << typed << "\n"
      << t.capture();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_text("Выход (Y-да/N-нет)")) << t.capture();
  t.keys("y");
  ASSERT_TRUE(t.wait_for_text("rc=0")) << t.capture();
  t.expect_usable_terminal();
}

INSTANTIATE_TEST_SUITE_P(TerminalEndToEnd, Charsets,
                         ::testing::Values(Charset{"KOI8R", "ru_RU.KOI8-R", "KOI8-R", true},
                                           Charset{"ISO88595", "ru_RU.ISO-8859-5", "ISO8859-5",
                                                   false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A CP866 terminal (luit has no table for it): on a pseudo-terminal of our own, the bytes the
// game writes are CP866, and a Russian letter typed as its CP866 byte hits.
TEST(Terminal, ACp866LocaleGetsCp866BytesBothWays) {
  int status = -1;
  const fs::path dir = fs::temp_directory_path() / ("typer-cp866-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string made = run_command(
      "localedef -i ru_RU -f IBM866 " + shell_quote((dir / "ru_RU.IBM866").string()) + " 2>&1",
      &status);
  if (status != 0) {
    fs::remove_all(dir);
    GTEST_SKIP() << "localedef cannot make ru_RU.IBM866: " << made;
  }
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &ws);
  if (child == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LOCPATH", dir.c_str(), 1);
    setenv("LC_ALL", "ru_RU.IBM866", 1);
    setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    // glibc keeps the LOCPATH list it parsed for the process's life, out of the leak checker's
    // reach; the game's own memory is leak-checked in every other test.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS",
           (std::string(asan ? asan : "") + (asan ? ":" : "") + "detect_leaks=0").c_str(), 1);
    execl(TYPER_PATH, TYPER_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(child, 0);
  std::string output;
  // Reads until text has come (at most 10 s).
  auto read_until = [&](std::string_view text) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (output.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd fd{master, POLLIN, 0};
      if (poll(&fd, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      output.append(buffer, static_cast<std::size_t>(n));
    }
    return output.find(text) != std::string::npos;
  };
  auto type = [&](std::string_view keys) {
    EXPECT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  };
  EXPECT_TRUE(read_until(cp866::Text{"Нажмите любую клавишу..."}.view()));
  EXPECT_TRUE(read_until(cp866::Text{"Лучшие результаты:"}.view()));
  EXPECT_NE(output.find("\xDA\xC4\xC4"), std::string::npos) << "no CP866 frame corner";  // ┌──
  // Tab, a key for the message, then the second letter of the run in Russian, small.
  std::uint32_t seed = 0;
  next_letter(seed, 0);
  const std::string russian(1, static_cast<char>(lower_case_of(next_letter(seed, 1))));
  type("\t");
  EXPECT_TRUE(read_until(cp866::Text{"Переключитесь на русский"}.view()));
  std::this_thread::sleep_for(100ms);
  type("q");
  std::this_thread::sleep_for(100ms);
  output.clear();
  type(russian);
  EXPECT_TRUE(read_until("230")) << "no hit with CP866 byte " << int(russian[0] & 0xFF);
  type("\x1b");
  EXPECT_TRUE(read_until(cp866::Text{"Выход (Y-да/N-нет)"}.view()));
  type("y");
  int wait_status = 0;
  for (int i = 0; i < 100 && waitpid(child, &wait_status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(50ms);
  if (waitpid(child, &wait_status, WNOHANG) == 0) {  // still running: no leftover
    kill(child, SIGKILL);
    waitpid(child, &wait_status, 0);
  }
  close(master);
  EXPECT_TRUE(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0) << wait_status;
  fs::remove_all(dir);
}

struct WayOut {
  const char* name;
  int signal;  // 0: the Ctrl+C key
  int status;
};

class WaysOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(WaysOut, LeaveTheTerminalUsable) {
  REQUIRE_TMUX();
  const WayOut& w = GetParam();
  Tmux t(w.name);
  t.start(kTyper);
  ASSERT_TRUE(t.wait_for_text("Нажмите любую клавишу...")) << t.capture();
  t.keys("x");  // the letters fall
  std::this_thread::sleep_for(300ms);
  if (w.signal == 0) {
    t.keys("C-c");
  } else {
    const int pid = t.child_pid();
    ASSERT_GT(pid, 0);
    kill(pid, w.signal);
  }
  ASSERT_TRUE(t.wait_for_text("rc=" + std::to_string(w.status))) << t.capture();
  if (w.signal == 0) {
    EXPECT_NE(t.capture("-S -").find("^C"), std::string::npos) << t.capture();
  }
  t.expect_usable_terminal();
}

INSTANTIATE_TEST_SUITE_P(TerminalEndToEnd, WaysOut,
                         ::testing::Values(WayOut{"CtrlC", 0, 0}, WayOut{"SIGINT", SIGINT, 130},
                                           WayOut{"SIGTERM", SIGTERM, 143},
                                           WayOut{"SIGHUP", SIGHUP, 129},
                                           WayOut{"SIGSEGV", SIGSEGV, 128 + SIGSEGV},
                                           WayOut{"SIGABRT", SIGABRT, 128 + SIGABRT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalEndToEnd, ATooSmallWindowGetsAMessageAndTheGameGoesOnWhenLarger) {
  REQUIRE_TMUX();
  Tmux t("small");
  t.start(kTyper, 60, 20);
  ASSERT_TRUE(t.wait_for_text("Окно терминала слишком мало")) << t.capture();
  EXPECT_NE(t.capture().find("игра продолжится после нажатия клавиши"), std::string::npos)
      << t.capture();
  t.keys("a");  // dropped while the window is too small
  t.tmux("resize-window -x 80 -y 25");
  expect_start_screen(t);
  t.tmux("resize-window -x 70 -y 25");
  ASSERT_TRUE(t.wait_for_text("слишком мало")) << t.capture();
  t.tmux("resize-window -x 100 -y 30");
  ASSERT_TRUE(t.wait_for_text("Нажмите любую клавишу...")) << t.capture();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_text("Выход (Y-да/N-нет)")) << t.capture();
  t.keys("y");
  ASSERT_TRUE(t.wait_for_text("rc=0")) << t.capture();
  // A taller window, the game in its middle (rows 3 to 27): the prompt comes on row 28,
  // right below the game's screen.
  EXPECT_NE(row_of(t.capture(), 28).find("rc=0"), std::string::npos) << t.capture();
  t.expect_usable_terminal();
}

// A window larger than 80x25: the game's screen in the middle, the margins in its cyan; at
// the end the rows under the game are the terminal's own again, for the shell.
TEST(TerminalEndToEnd, ALargerWindowHasTheScreenInItsMiddle) {
  REQUIRE_TMUX();
  Tmux t("large");
  t.start(kTyper, 101, 31);  // margins: 10 and 11 columns, 3 rows above and below
  ASSERT_TRUE(t.wait_for_text("Нажмите любую клавишу...")) << t.capture();
  expect_screen(
      t, expected_start_screen(), false, [](char32_t c) { return c; }, 10, 3);
  const auto shown = parse_capture(t.capture("-e -N"));
  ASSERT_GE(shown.size(), 31u);
  const int cyan = terminal_colour(3);
  int wrong = 0;
  for (int r = 0; r < 31; ++r) {
    ASSERT_GE(shown[r].size(), 101u) << "row " << r;
    for (int c = 0; c < 101; ++c) {
      const bool field = r >= 3 && r < 28 && c >= 10 && c < 90;
      if (!field && (shown[r][c].ch != U' ' || shown[r][c].bg != cyan) && ++wrong <= 3)
        ADD_FAILURE() << "margin cell " << c << "," << r << " has bg " << shown[r][c].bg;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(t.tmux("display -p '#{cursor_x},#{cursor_y}'"), "39,24\n");
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_text("Выход (Y-да/N-нет)")) << t.capture();
  t.keys("y");
  ASSERT_TRUE(t.wait_for_text("rc=0")) << t.capture();
  EXPECT_NE(row_of(t.capture(), 29).find("rc=0"), std::string::npos) << t.capture();
  const auto after = parse_capture(t.capture("-e -N"));
  ASSERT_GE(after.size(), 29u);
  ASSERT_GE(after[27].size(), 51u);
  EXPECT_EQ(after[27][50].bg, terminal_colour(0)) << "the game's last row is gone";
  for (std::size_t c = 4; c < after[28].size(); ++c)
    EXPECT_EQ(after[28][c].bg, -1) << "the row under the game keeps the game's colour at " << c;
  t.expect_usable_terminal();
}

// A window made too small in the middle of a game and then large again: the whole screen is
// back and the game waits, paused, for a key that ends the pause unjudged.
TEST(TerminalEndToEnd, AfterTheWindowGrowsBackTheGameIsPaused) {
  REQUIRE_TMUX();
  Tmux t("regrow");
  t.start(kTyper);
  ASSERT_TRUE(t.wait_for_text("Нажмите любую клавишу...")) << t.capture();
  t.keys("x");
  std::this_thread::sleep_for(400ms);
  t.tmux("resize-window -x 70 -y 25");
  ASSERT_TRUE(t.wait_for_text("слишком мало")) << t.capture();
  t.tmux("resize-window -x 80 -y 25");
  ASSERT_TRUE(t.wait_for([](const std::string& s) {
    return row_of(s, 22).find("Пауза") != std::string::npos;
  })) << t.capture();
  expect_screen(t, expected_start_screen(), true);
  const std::string paused = t.capture();
  std::this_thread::sleep_for(600ms);
  EXPECT_EQ(t.capture(), paused) << "the letter fell on during the pause";
  t.keys("a");  // ends the pause: not judged, so no score
  ASSERT_TRUE(t.wait_for([](const std::string& s) {
    return row_of(s, 22).find("Пауза") == std::string::npos;
  })) << t.capture();
  std::this_thread::sleep_for(600ms);
  EXPECT_EQ(row_of(t.capture(), 4).find_first_of("0123456789"), std::string::npos) << t.capture();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_text("Выход (Y-да/N-нет)")) << t.capture();
  t.keys("y");
  t.expect_usable_terminal();
}

TEST(TerminalEndToEnd, TheBreakKeyEndsTheGameWhileTheWindowIsTooSmall) {
  REQUIRE_TMUX();
  Tmux t("small-break");
  t.start(kTyper, 70, 25);
  ASSERT_TRUE(t.wait_for_text("слишком мало")) << t.capture();
  t.keys("C-c");
  ASSERT_TRUE(t.wait_for_text("rc=0")) << t.capture();
  t.expect_usable_terminal();
}

TEST(TerminalEndToEnd, AnUnknownTerminalTypeGetsAClearMessage) {
  REQUIRE_TMUX();
  Tmux t("unknown");
  t.start("TERM=no-such-terminal " + kTyper);
  ASSERT_TRUE(t.wait_for_text("rc=1")) << t.capture();
  EXPECT_NE(t.capture().find("неизвестный тип терминала «TERM=no-such-terminal»"),
            std::string::npos)
      << t.capture();
  t.expect_usable_terminal();
}

TEST(TerminalEndToEnd, InputThatIsNotATerminalGetsAClearMessage) {
  REQUIRE_TMUX();
  Tmux t("stdin");
  t.start(kTyper + " </dev/null");
  ASSERT_TRUE(t.wait_for_text("rc=1")) << t.capture();
  EXPECT_NE(t.capture().find("не с терминала"), std::string::npos) << t.capture();
}

TEST(Terminal, OutputThatIsNotATerminalGetsAClearMessage) {
  int status = -1;
  const std::string err = run_command(kTyper + " 2>&1 >/dev/null </dev/null", &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("не в терминал"), std::string::npos) << err;
}

// The command line: --help and --version answer on stdout with 0, anything else is refused
// on stderr with 2; none of them needs a terminal.
TEST(Terminal, HelpVersionAndRefusedArguments) {
  struct Case {
    const char* args;
    int status;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {"--help", 0, "Использование: typer [--random] [--no-save] | --stats | --help | --version\n",
       ""},
      {"--version", 0, "typer " TYPER_VERSION "\n", ""},
      {"-h", 2, "", "typer: неизвестный параметр «-h»\nПодробнее: typer --help\n"},
      {"''", 2, "", "typer: лишний аргумент «»\nПодробнее: typer --help\n"},
      {"best.txt", 2, "", "typer: лишний аргумент «best.txt»\nПодробнее: typer --help\n"},
      {"--help --bogus", 2, "", "typer: неизвестный параметр «--bogus»\nПодробнее: typer --help\n"},
      {"--version=2", 2, "",
       "typer: неизвестный параметр «--version=2»\nПодробнее: typer --help\n"},
  };
  const fs::path err = fs::temp_directory_path() / ("typer-args-" + std::to_string(getpid()));
  for (const Case& c : cases) {
    int status = -1;
    const std::string out = run_command(
        kTyper + " " + c.args + " 2>" + shell_quote(err.string()) + " </dev/null", &status);
    EXPECT_EQ(status, c.status) << c.args;
    EXPECT_EQ(out.substr(0, std::strlen(c.out)), c.out) << c.args;
    if (*c.out == '\0') {
      EXPECT_EQ(out, "") << c.args;
    }
    EXPECT_EQ(read_file(err), c.err) << c.args;
  }
  fs::remove(err);
}

}  // namespace
}  // namespace typer
