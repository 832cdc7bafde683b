// zgr-run -- the editor on the headless back end, driven by a key script (see zgr_script.h).
//
//   zgr-run [--dir DIR] SCRIPT
//
// DIR (default: the current directory) becomes the editor's current directory; SCRIPT is read
// before the change. The data files are looked up as zgr looks them up. Exit status: 0 when the
// script is used up or the editor ends itself (it then prints "exit"); 2 for a script that
// cannot be read or parsed, or a command that cannot be carried out; 3 when the editor runs for
// 10 seconds without waiting for a key; 1 when the editor stops on a failure in its own error
// handler; 2 also when the output cannot be written (a full disk, a pipe nobody reads).
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "zgr_script.h"

namespace {

constexpr auto kWatchdogLimit = std::chrono::seconds(10);

int usage() {
  std::fprintf(stderr, "usage: zgr-run [--dir DIR] SCRIPT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // State lines go out in large writes, flushed at the end and before any message.
  std::ios::sync_with_stdio(false);
  // A reader that went away is reported as any other output that failed.
  std::signal(SIGPIPE, SIG_IGN);
  std::string dir, script_path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dir" && i + 1 < argc) {
      dir = argv[++i];
    } else if (arg.rfind("--dir=", 0) == 0) {
      dir = arg.substr(6);
    } else if (script_path.empty() && (arg.empty() || arg[0] != '-' || arg == "-")) {
      script_path = arg;
    } else {
      return usage();
    }
  }
  if (script_path.empty()) return usage();

  std::ostringstream text;
  if (script_path == "-") {
    text << std::cin.rdbuf();
  } else {
    std::ifstream file(script_path, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "zgr-run: cannot read %s: %s\n", script_path.c_str(),
                   std::strerror(errno));
      return 2;
    }
    text << file.rdbuf();
  }
  zgr::script::StreamedScript script(std::move(text).str());
  std::string error;
  if (!script.check(error)) {
    std::fprintf(stderr, "zgr-run: %s: %s\n", script_path.c_str(), error.c_str());
    return 2;
  }
  if (!dir.empty() && chdir(dir.c_str()) != 0) {
    std::fprintf(stderr, "zgr-run: cannot enter %s: %s\n", dir.c_str(), std::strerror(errno));
    return 2;
  }

  zgr::script::Session session(std::cout);
  zgr::script::Watchdog watchdog(session, kWatchdogLimit, [&] {
    std::cout.flush();
    std::fprintf(stderr,
                 "zgr-run: %s: line %d: the editor ran for 10 seconds without waiting for a key\n",
                 script_path.c_str(), session.current_line());
    std::_Exit(3);
  });

  int status = 0;
  try {
    session.run(script);
  } catch (const zgr::script::CommandError& e) {
    std::cout.flush();
    std::fprintf(stderr, "zgr-run: %s: line %d: %s\n", script_path.c_str(), e.line,
                 e.message.c_str());
    status = 2;
  } catch (const zgr::rt::FatalFailure& f) {
    std::cout.flush();
    std::fprintf(stderr, "zgr-run: the editor stopped: failure %d while reporting a failure\n",
                 f.number);
    status = 1;
  }
  errno = 0;
  if (!std::cout.flush()) {
    std::fprintf(stderr, "zgr-run: cannot write the output: %s\n",
                 std::strerror(errno != 0 ? errno : EIO));
    return 2;
  }
  return status;
}
