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

int main() {
  // Box characters and Russian input need a UTF-8 character type; C.UTF-8 is always there.
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");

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
  terminal.reset();
  return code;
}
