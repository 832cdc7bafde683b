/*
 * Answers a lone --help or --version on standard output and refuses other arguments on standard
 * error. Text goes out through the caller's Print function; the answers then pass through
 * wrote_stdout, whose flush decides between exit status 0 and 1.
 */
#include "program_arguments.h"

#include <cerrno>

#include "system_errors.h"

namespace cli {
namespace {

std::string why_not_written(int error) {
  return error == EBADF ? "стандартный вывод закрыт" : system_error_text(error);
}

// An option the program does not know, or a word where it takes none.
std::string refusal(const std::string& arg, const Program& program) {
  // A lone "-" is too short to be an option and is refused as an extra word.
  if (arg.size() > 1 && arg[0] == '-') return "неизвестный параметр «" + arg + "»";
  std::string text = "лишний аргумент «" + arg + "»";
  if (program.extra_argument_hint) text += std::string(": ") + program.extra_argument_hint;
  return text;
}

}  // namespace

void print_as_is(std::FILE* to, const std::string& utf8) {
  std::fputs(utf8.c_str(), to);
}

bool wrote_stdout(const char* program, Print print) {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (flushed && !std::ferror(stdout)) return true;
  // An earlier write may have set the stream's error flag while this flush succeeds and leaves
  // errno at 0; EIO then stands in for the lost cause.
  const int error = errno != 0 ? errno : EIO;
  print(stderr, std::string(program) +
                    ": не удаётся записать в стандартный вывод: " + why_not_written(error) + "\n");
  return false;
}

int answer_arguments(int argc, char** argv, const Program& program, Print print) {
  if (argc < 2) return -1;
  const std::string arg = argv[1];
  // Needs exactly one argument: "--help extra" falls through to the refusal, where argv[2]
  // therefore exists.
  if (argc == 2 && arg == "--help") {
    print(stdout, program.usage);
    return wrote_stdout(program.name, print) ? 0 : 1;
  }
  if (argc == 2 && arg == "--version") {
    print(stdout, std::string(program.name) + " " + program.version + "\n");
    return wrote_stdout(program.name, print) ? 0 : 1;
  }
  // "--help extra" names the extra word, not the known one.
  const std::string bad =
      from_locale_charset((arg == "--help" || arg == "--version") ? std::string(argv[2]) : arg);
  print(stderr, std::string(program.name) + ": " + refusal(bad, program) +
                    "\nПодробнее: " + program.name + " --help\n");
  return 2;
}

}  // namespace cli
