#include "runtime/window/gl_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string_view>

#include "runtime/window/renderer_choice.h"

namespace zgr::rt::window {

std::string gl_renderer_of(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 ||
      std::string_view(info.name).rfind("opengl", 0) != 0)
    return "";
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get ? get(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

namespace {

// The child: waits for the word to go, then opens a hidden GL window of its own and answers.
[[noreturn]] void run_child(pid_t parent, int go_fd, int answer_fd) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // an editor killed outright takes its probe along
  if (getppid() != parent) _exit(1);
  char go = 0;
  while (read(go_fd, &go, 1) < 0 && errno == EINTR) {
  }
  if (go != 'g') _exit(0);  // sent away unasked
  // Ctrl+C in the terminal reaches the whole process group: the editor ends, and this with it.
  signal(SIGINT, SIG_IGN);
  signal(SIGQUIT, SIG_IGN);
  const int null = ::open("/dev/null", O_WRONLY);
  if (null >= 0)
    dup2(null, STDOUT_FILENO);       // GL libraries talk; the program's output is not theirs
  setpriority(PRIO_PROCESS, 0, 10);  // background work: the editor comes first
  alarm(10);                         // a GL that hangs ends here
  char answer = '?';
  if (SDL_Init(SDL_INIT_VIDEO) == 0) {
    SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (r) answer = is_software_rasteriser(gl_renderer_of(r)) ? 's' : 'h';
  }
  const ssize_t written = write(answer_fd, &answer, 1);
  _exit(written == 1 ? 0 : 1);  // no clean-up: X and GL go with the process
}

}  // namespace

void GlProbe::prepare() {
  end();
  int go[2], answer[2];
  if (pipe2(go, O_CLOEXEC) != 0) return;
  if (pipe2(answer, O_CLOEXEC) != 0) {
    close(go[0]);
    close(go[1]);
    return;
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    close(go[1]);
    close(answer[0]);
    run_child(parent, go[0], answer[1]);
  }
  close(go[0]);
  close(answer[1]);
  if (pid < 0) {
    close(go[1]);
    close(answer[0]);
    return;
  }
  pid_ = pid;
  go_fd_ = go[1];
  answer_fd_ = answer[0];
}

void GlProbe::start() {
  if (go_fd_ < 0) return;
  const char go = 'g';
  if (write(go_fd_, &go, 1) != 1) end();
}

Verdict GlProbe::take_answer() {
  if (pid_ < 0 || answer_fd_ < 0) return Verdict::unknown;
  pollfd ready{answer_fd_, POLLIN, 0};
  if (poll(&ready, 1, 0) != 1) return Verdict::unknown;
  char answer = 0;
  if (read(answer_fd_, &answer, 1) == 1) {
    end();
    return answer == 'h' ? Verdict::gl : Verdict::software;
  }
  // It ended without a word: GL crashed or hung (software), or someone else killed it (none).
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  end();
  const bool killed =
      WIFSIGNALED(status) &&
      (WTERMSIG(status) == SIGKILL || WTERMSIG(status) == SIGTERM || WTERMSIG(status) == SIGHUP);
  return killed ? Verdict::unknown : Verdict::software;
}

void GlProbe::end() {
  if (go_fd_ >= 0) close(go_fd_);
  if (answer_fd_ >= 0) close(answer_fd_);
  go_fd_ = answer_fd_ = -1;
  if (pid_ < 0) return;
  kill(pid_, SIGKILL);  // it has answered, is waiting or is stuck: either way it is done
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

}  // namespace zgr::rt::window
