// gl_probe.h -- what the window asks of the GL renderer before it trusts it: the GL_RENDERER
// string of an SDL renderer, and a child process that finds out whether SDL's GL renderer would
// run on the processor. Used by the SDL window when it opens.
#pragma once

#include <SDL.h>
#include <sys/types.h>

#include <string>

#include "runtime/window/renderer_cache.h"

namespace zgr::rt::window {

// The GL_RENDERER string of a renderer's GL context, or "" when it draws some other way.
std::string gl_renderer_of(SDL_Renderer* renderer);

// Asks, in a child process, whether the GL renderer SDL would pick here runs on the processor.
// A GL library once loaded keeps its threads and memory for the life of the process, so only
// the child ever loads it. The child is made before SDL starts (so it starts SDL afresh) and
// waits; the window lets it look only after its first frame and never waits for the answer,
// so the probe costs the window's opening nothing. The child never outlives the probe.
class GlProbe {
 public:
  GlProbe() = default;
  GlProbe(const GlProbe&) = delete;
  GlProbe& operator=(const GlProbe&) = delete;
  ~GlProbe() { end(); }

  // Makes the waiting child; call before SDL_Init.
  void prepare();
  // Lets it look.
  void start();
  // True from prepare() until the answer is taken or the probe ended.
  bool running() const { return pid_ >= 0; }
  // Never blocks: unknown while the child is still looking (or was never started); once it has
  // answered or ended, its verdict (software when it found no GL it could use or GL failed it;
  // unknown when it was killed from outside) and the child is gone.
  Verdict take_answer();
  // Sends the child away, with or without its answer.
  void end();

 private:
  pid_t pid_ = -1;
  int go_fd_ = -1;      // the parent's end: a byte sends the child looking, closing it away
  int answer_fd_ = -1;  // the child's one byte: 'h' a GPU, 's' the processor, '?' no GL
};

}  // namespace zgr::rt::window
