// typer: the falling-letters typing game in an 80x25 terminal, with its tone through SDL audio.
#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/sdl_tone.h"
#include "console/terminal_device.h"
#include "game.h"

namespace {

constexpr const char* kUsage =
    "Использование: typer [--help | --version]\n"
    "Клавиатурный тренажёр: сверху падают буквы, нажимайте их клавиши,\n"
    "пока буква не упала на дно.\n"
    "\n"
    "Клавиши в игре:\n"
    "  Tab     латинские или русские буквы\n"
    "  Enter   звук включить или выключить\n"
    "  Space   пауза\n"
    "  Esc     выход (Y — да)\n"
    "  Ctrl+Z  приостановить игру (fg — продолжить)\n"
    "\n"
    "Параметры:\n"
    "  --help     показать эту справку и выйти\n"
    "  --version  показать версию и выйти\n";

// Answers --help and --version; any other argument is refused. Returns the exit code, or -1
// to go on and play.
int handle_arguments(int argc, char** argv) {
  if (argc < 2) return -1;
  const std::string arg = argv[1];
  if (argc == 2 && arg == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && arg == "--version") {
    std::printf("typer %s\n", TYPER_VERSION);
    return 0;
  }
  const std::string& bad = (arg == "--help" || arg == "--version") ? std::string(argv[2]) : arg;
  std::fprintf(stderr, "typer: неизвестный параметр «%s»\nПодробнее: typer --help\n", bad.c_str());
  return 2;
}

// The game from taking the terminal to giving it back; returns the exit code.
int play() {
  std::string error;
  auto terminal = typer::TerminalDevice::open({}, error);
  if (!terminal) {
    std::fprintf(stderr, "typer: %s\n", error.c_str());
    return 1;
  }
  typer::SdlTone tone;
  terminal->set_tone_output(&tone);

  typer::Console console(*terminal);
  typer::Game game(console);
  int code = 0;
  try {
    code = game.run();
  } catch (const typer::ConsoleExit& e) {
    code = e.code;
  }
  console.end();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // Box characters and Russian input need a UTF-8 character type; C.UTF-8 is always there.
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");

  if (const int code = handle_arguments(argc, argv); code >= 0) return code;
  const int code = play();
  typer::die_of_terminating_signal();
  return code;
}
