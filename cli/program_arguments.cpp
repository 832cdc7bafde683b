/*
 * Compares the first argument with two known words and sends the reply, or a refusal, through the
 * caller's print function.
 */
#include "program_arguments.h"

namespace cli {

void print_as_is(std::FILE* to, const std::string& utf8) {
  std::fputs(utf8.c_str(), to);
}

int answer_arguments(int argc, char** argv, const Program& program, Print print) {
  if (argc < 2) return -1;
  const std::string arg = argv[1];
  if (argc == 2 && arg == "--help") {
    print(stdout, program.usage);
    return 0;
  }
  if (argc == 2 && arg == "--version") {
    print(stdout, std::string(program.name) + " " + program.version + "\n");
    return 0;
  }
  // "--help extra" names the extra word, not the known one.
  const std::string bad = (arg == "--help" || arg == "--version") ? std::string(argv[2]) : arg;
  // A known word gets here only when argc exceeds 2, so argv[2] exists in the line above.
  print(stderr, std::string(program.name) + ": неизвестный параметр «" + bad +
                    "»\nПодробнее: " + program.name + " --help\n");
  return 2;
}

}  // namespace cli
