#include "runtime/window/gl_probe.h"

#include <fcntl.h>
#include <poll.h>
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

void GlProbe::start() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return;
  }
  if (pid == 0) {
    close(fds[0]);
    char answer = '?';
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
      SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
      SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
      if (r) answer = is_software_rasteriser(gl_renderer_of(r)) ? 's' : 'h';
    }
    const ssize_t written = write(fds[1], &answer, 1);
    _exit(written == 1 ? 0 : 1);  // no clean-up: X and GL go with the process
  }
  close(fds[1]);
  pid_ = pid;
  answer_fd_ = fds[0];
}

bool GlProbe::says_software() {
  if (pid_ < 0) return false;
  char answer = '?';
  pollfd ready{answer_fd_, POLLIN, 0};
  if (poll(&ready, 1, 3000) != 1 || read(answer_fd_, &answer, 1) != 1) answer = '?';
  close(answer_fd_);
  kill(pid_, SIGKILL);  // it has answered or is stuck: either way it is done
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return answer == 's';
}

}  // namespace zgr::rt::window
