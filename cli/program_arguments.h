// program_arguments.h -- the arguments zgr and typer take: --help and --version are answered,
// any other argument is refused with a pointer to --help. Both programs link it; it knows
// nothing of either.
#pragma once

#include <cstdio>
#include <string>

#include "locale_text.h"

namespace cli {

struct Program {
  const char* name;
  const char* version;
  const char* usage;  // the text --help prints, UTF-8
  // Said after «лишний аргумент «…»» when a word that is no option is given (UTF-8), or none.
  const char* extra_argument_hint = nullptr;
};

// Writes UTF-8 text to a stream: print_in_locale (locale_text.h) in the locale's character set,
// print_as_is unchanged.
using Print = void (*)(std::FILE* to, const std::string& utf8);
void print_as_is(std::FILE* to, const std::string& utf8);

// The exit status when the arguments were answered: 0 for --help or --version, 1 when their
// answer could not be written (a full disk, a closed output), 2 for anything else (after the
// message on standard error). -1 when there are none and the program goes on.
int answer_arguments(int argc, char** argv, const Program& program, Print print = print_in_locale);

// Flushes standard output (what went through stdout or std::cout); false, after a message on
// standard error that names `program`, when any of it did not get there.
bool wrote_stdout(const char* program, Print print = print_in_locale);

}  // namespace cli
