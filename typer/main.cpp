// typer: the falling-letters typing game in an 80x25 terminal, with its tone through SDL audio.
#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "console/console.h"
#include "console/sdl_tone.h"
#include "console/terminal_device.h"
#include "game.h"
#include "program_arguments.h"

namespace {

// A message (UTF-8 in the source) in the locale's character set; what the set lacks comes out
// transliterated or as "?".
std::string in_locale_charset(const std::string& utf8) {
  const char* charset = nl_langinfo(CODESET);
  if (std::strcmp(charset, "UTF-8") == 0) return utf8;
  iconv_t cd = iconv_open((std::string(charset) + "//TRANSLIT").c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return utf8;
  std::string out;
  char buffer[256];
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  while (in_left > 0) {
    char* to = buffer;
    std::size_t to_left = sizeof buffer;
    const std::size_t r = iconv(cd, &in, &in_left, &to, &to_left);
    out.append(buffer, to);
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {  // not convertible: skip it
      out += '?';
      ++in;
      --in_left;
      while (in_left > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) ++in, --in_left;
    }
  }
  iconv_close(cd);
  return out;
}

void print(std::FILE* to, const std::string& utf8) {
  std::fputs(in_locale_charset(utf8).c_str(), to);
}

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

// The game from taking the terminal to giving it back; returns the exit code.
int play() {
  // The tone outlives the terminal, which silences it as it gives the terminal back.
  typer::SdlTone tone;
  std::string error;
  auto terminal = typer::TerminalDevice::open({}, error);
  if (!terminal) {
    print(stderr, "typer: " + error + "\n");
    return 1;
  }
  terminal->set_tone_output(&tone);

  typer::Console console(*terminal);
  return typer::play_to_end(console);
}

}  // namespace

int main(int argc, char** argv) {
  // The terminal speaks the locale's character set (UTF-8, KOI8-R, CP866, ...). Only a locale
  // with none of its own (C, POSIX, or one that is not installed) gets UTF-8, which
  // C.UTF-8 always has: under plain ASCII the frames and Russian input would be lost.
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0) std::setlocale(LC_CTYPE, "C.UTF-8");

  if (const int code = cli::answer_arguments(argc, argv, {"typer", TYPER_VERSION, kUsage}, print);
      code >= 0)
    return code;
  const int code = play();
  typer::die_of_terminating_signal();
  if (typer::sound_thread_left_behind()) {
    // Exit handlers of the sound libraries could wait for that thread again.
    std::fflush(nullptr);
    _exit(code);
  }
  return code;
}
