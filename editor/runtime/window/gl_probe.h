// gl_probe.h -- what the window asks of the GL renderer before it trusts it: the GL_RENDERER
// string of an SDL renderer, and a child process that finds out whether SDL's GL renderer would
// run on the processor. Used by the SDL window when it opens.
#pragma once

#include <SDL.h>
#include <sys/types.h>

#include <string>

namespace zgr::rt::window {

// The GL_RENDERER string of a renderer's GL context, or "" when it draws some other way.
std::string gl_renderer_of(SDL_Renderer* renderer);

// Asks, in a child process, whether the GL renderer SDL would pick here runs on the processor.
// A GL library once loaded keeps its threads and memory for the life of the process, so only
// the child ever loads it when the answer is yes. The parent goes on opening its window
// meanwhile and reads the answer with says_software(); the child never outlives the probe.
class GlProbe {
 public:
  GlProbe() = default;
  GlProbe(const GlProbe&) = delete;
  GlProbe& operator=(const GlProbe&) = delete;
  ~GlProbe() { says_software(); }

  void start();
  // The answer, false when there is none within a few seconds; the child is gone after it.
  bool says_software();

 private:
  pid_t pid_ = -1;
  int answer_fd_ = -1;
};

}  // namespace zgr::rt::window
