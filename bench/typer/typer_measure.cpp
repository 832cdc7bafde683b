// Runs the real typer on a pseudo-terminal and measures what a user would notice: time from
// start to the complete start screen, bytes written per falling step, processor time while
// letters fall and while the game is paused, with the sound off and then on, and the memory
// and threads it holds (the sound library is loaded only when the tone is first on).
//
//   typer-measure [PATH-TO-TYPER]
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Chunk {
  Clock::time_point at;
  std::size_t size;
};

int master = -1;
pid_t child = -1;
std::string output;
std::vector<Chunk> chunks;

// Reads whatever the program writes for the given time.
void read_for(std::chrono::milliseconds span) {
  const auto end = Clock::now() + span;
  char buffer[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) return;
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return;
    output.append(buffer, static_cast<std::size_t>(n));
    chunks.push_back({Clock::now(), static_cast<std::size_t>(n)});
  }
}

// Processor time of all the program's threads (the audio ones included).
double cpu_ms() {
  double ns = 0;
  const std::string tasks = "/proc/" + std::to_string(child) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    std::ifstream in(task.path() / "schedstat");
    double t = 0;
    in >> t;
    ns += t;
  }
  return ns / 1e6;
}

// A field of /proc/PID/status, such as VmRSS.
std::string status_field(const char* name) {
  std::ifstream in("/proc/" + std::to_string(child) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(name, 0) == 0) {
      const auto value = line.find_first_not_of(" \t", line.find(':') + 1);
      return value == std::string::npos ? "" : line.substr(value);
    }
  return "?";
}

bool sound_library_loaded() {
  std::ifstream in("/proc/" + std::to_string(child) + "/maps");
  const std::string maps(std::istreambuf_iterator<char>(in), {});
  return maps.find("libSDL2") != std::string::npos;
}

void report_weight(const char* when) {
  std::printf("%s: resident %s, threads %s, sound library %s\n", when,
              status_field("VmRSS").c_str(), status_field("Threads").c_str(),
              sound_library_loaded() ? "loaded" : "not loaded");
}

// Processor time in ms per second over span.
double cpu_rate(std::chrono::milliseconds span) {
  const double before = cpu_ms();
  const auto start = Clock::now();
  read_for(span);
  return (cpu_ms() - before) / std::chrono::duration<double>(Clock::now() - start).count();
}

void type(const char* keys) {
  [[maybe_unused]] ssize_t n = write(master, keys, std::char_traits<char>::length(keys));
}

}  // namespace

int main(int argc, char** argv) {
  const char* typer = argc > 1 ? argv[1] : TYPER_PATH;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  const auto started = Clock::now();
  child = forkpty(&master, nullptr, nullptr, &ws);
  if (child == 0) {
    setenv("TERM", "xterm-256color", 1);
    // Nothing kept: the measured games stay out of the user's results.
    execl(typer, typer, "--no-save", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (child < 0) {
    std::perror("forkpty");
    return 1;
  }

  // Start-up: the last byte of the first burst, which ends with the waiting message shown.
  const std::string message = "Нажмите любую клавишу...";
  while (output.find(message) == std::string::npos &&
         Clock::now() - started < std::chrono::seconds(10))
    read_for(std::chrono::milliseconds(5));
  read_for(std::chrono::milliseconds(200));
  const double startup_ms =
      std::chrono::duration<double, std::milli>(chunks.back().at - started).count();
  const std::size_t start_bytes = output.size();
  const double waiting_cpu = cpu_rate(std::chrono::milliseconds(3000));
  report_weight("waiting at the start screen");

  // Falling: 'x' misses, so the first letter falls through its 23 steps of 252 ms: ten of
  // them silent, a few with the tone, the rest in the pauses between.
  chunks.clear();
  type("x");
  const double cpu_before_fall = cpu_ms();
  const auto fall_start = Clock::now();
  read_for(std::chrono::milliseconds(252 * 10));
  const double fall_cpu = cpu_ms() - cpu_before_fall;
  const double fall_s = std::chrono::duration<double>(Clock::now() - fall_start).count();
  // One burst of output per step: chunks closer than 50 ms belong together.
  std::vector<std::size_t> bursts;
  Clock::time_point last{};
  for (const Chunk& c : chunks) {
    if (bursts.empty() || c.at - last > std::chrono::milliseconds(50)) bursts.push_back(0);
    bursts.back() += c.size;
    last = c.at;
  }
  // The first burst also clears the message; the rest are plain steps.
  std::vector<std::size_t> steps(bursts.begin() + (bursts.size() > 1 ? 1 : 0), bursts.end());
  std::sort(steps.begin(), steps.end());

  // Paused: nothing should run at all.
  type(" ");
  read_for(std::chrono::milliseconds(600));
  const double pause_cpu = cpu_rate(std::chrono::milliseconds(3000));
  report_weight("paused, sound never on");

  // The same with the tone switched on (Enter), which loads the sound library.
  type(" ");
  read_for(std::chrono::milliseconds(300));
  type("\r");
  read_for(std::chrono::milliseconds(600));
  const double fall_sound_cpu = cpu_rate(std::chrono::milliseconds(1500));
  type(" ");
  read_for(std::chrono::milliseconds(600));
  const double pause_sound_cpu = cpu_rate(std::chrono::milliseconds(3000));
  report_weight("paused, sound on");

  type(" ");
  read_for(std::chrono::milliseconds(300));
  type("\x1b");  // Esc alone: an Esc with a key right behind it is Alt and that key
  read_for(std::chrono::milliseconds(300));
  type("y");
  int status = 0;
  read_for(std::chrono::milliseconds(500));
  waitpid(child, &status, 0);

  std::printf("start-up to complete start screen: %.1f ms (%zu bytes)\n", startup_ms, start_bytes);
  if (!steps.empty())
    std::printf("bytes per falling step: median %zu, min %zu, max %zu over %zu steps\n",
                steps[steps.size() / 2], steps.front(), steps.back(), steps.size());
  std::printf("processor time, sound off: waiting %.3f, falling %.2f, paused %.3f ms per second\n",
              waiting_cpu, fall_cpu / fall_s, pause_cpu);
  std::printf("processor time, sound on: falling %.2f, paused %.3f ms per second\n", fall_sound_cpu,
              pause_sound_cpu);
  std::printf("exit status: %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return 0;
}
