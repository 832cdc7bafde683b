// typer: the falling-letters typing game in an 80x25 terminal, with its tone through SDL audio;
// its results kept per user, and its progress shown by --stats.
#include <unistd.h>

#include <langinfo.h>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/sdl_tone.h"
#include "console/terminal_device.h"
#include "game.h"
#include "letters.h"
#include "locale_text.h"
#include "program_arguments.h"
#include "progress.h"
#include "results_store.h"

namespace {

constexpr const char* kUsage =
    "Использование: typer [--random] [--no-save] | --stats | --help | --version\n"
    "Клавиатурный тренажёр: сверху падают буквы, нажимайте их клавиши,\n"
    "пока буква не упала на дно.\n"
    "\n"
    "Клавиши в игре:\n"
    "  Tab     переключить латинские/русские буквы\n"
    "  Enter   звук падения включить или выключить\n"
    "  Space   пауза\n"
    "  Esc     выход (Y или Н\u00A0— да)\n"
    "  Ctrl+Z  приостановить игру (fg\u00A0— продолжить)\n"
    "  Ctrl+C  прервать игру сразу\n"
    "\n"
    "Параметры:\n"
    "  --random   новые буквы при каждом запуске (без него — всегда одни и те же)\n"
    "  --no-save  ничего не сохранять: ни лучших результатов, ни истории игр\n"
    "  --stats    показать успехи по дням из истории игр и выйти\n"
    "  --help     показать эту справку и выйти\n"
    "  --version  показать версию и выйти\n"
    "\n"
    "Лучшие результаты и история игр хранятся в $XDG_STATE_HOME/typer\n"
    "(по умолчанию в ~/.local/state/typer).\n";

// The game's own options; every other argument is left for the common answers.
struct Choices {
  bool random = false;
  bool no_save = false;
  bool stats = false;
  std::vector<char*> rest;
};

Choices choose(int argc, char** argv) {
  Choices c;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i > 0 && arg == "--random")
      c.random = true;
    else if (i > 0 && arg == "--no-save")
      c.no_save = true;
    else if (i > 0 && arg == "--stats")
      c.stats = true;
    else
      c.rest.push_back(argv[i]);
  }
  c.rest.push_back(nullptr);
  return c;
}

// The game from taking the terminal to giving it back, with the results kept in store (made
// only once there is a terminal to play in); returns the exit code.
int play(const Choices& choices, std::unique_ptr<typer::ResultsStore>& store) {
  // The tone outlives the terminal, which silences it as it gives the terminal back.
  typer::SdlTone tone;
  std::string error;
  auto terminal = typer::TerminalDevice::open({}, error);
  if (!terminal) {
    cli::print_in_locale(stderr, "typer: " + error + "\n");
    return 1;
  }
  terminal->set_tone_output(&tone);
  store = std::make_unique<typer::ResultsStore>(
      choices.no_save ? typer::ResultsStore::Mode::KeepNothing : typer::ResultsStore::Mode::Keep);
  typer::GameOptions options;
  options.mended_keys = true;
  options.seed = choices.random ? typer::seed_from_clock() : 0;
  options.hooks = store.get();

  typer::Console console(*terminal);
  return typer::play_to_end(console, options);
}

void print_notes(const typer::ResultsStore& store) {
  for (const std::string& note : store.notes())
    cli::print_in_locale(stderr, "typer: " + note + "\n");
}

int show_stats() {
  typer::ResultsStore store(typer::ResultsStore::Mode::Look);
  const auto history = store.read_history();
  const std::string where = store.folder().empty() ? "" : store.folder().file("history");
  cli::print_in_locale(stdout, typer::stats_report(history, where, cli::locale_is_utf8()));
  print_notes(store);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The terminal speaks the locale's character set (UTF-8, KOI8-R, CP866, ...). Only a locale
  // with none of its own (C, POSIX, or one that is not installed) gets UTF-8, which
  // C.UTF-8 always has: under plain ASCII the frames and Russian input would be lost.
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0) std::setlocale(LC_CTYPE, "C.UTF-8");

  Choices choices = choose(argc, argv);
  if (const int code = cli::answer_arguments(static_cast<int>(choices.rest.size()) - 1,
                                             choices.rest.data(), {"typer", TYPER_VERSION, kUsage});
      code >= 0)
    return code;
  if (choices.stats) return show_stats();

  std::unique_ptr<typer::ResultsStore> store;
  const int code = play(choices, store);
  // The terminal is the shell's again: the run's summary and what went wrong with the keeping.
  if (store && !typer::ended_by_signal()) {
    cli::print_in_locale(stdout, typer::session_summary(store->session()));
    std::fflush(stdout);
    print_notes(*store);
  }
  typer::die_of_terminating_signal();
  if (typer::sound_thread_left_behind()) {
    // Exit handlers of the sound libraries could wait for that thread again.
    std::fflush(nullptr);
    _exit(code);
  }
  return code;
}
