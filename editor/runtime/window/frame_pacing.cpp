// Frames and waits of the SDL window: at most one frame a display refresh (drawn by
// draw_frame.cpp), and waits that sleep in the X connection instead of spinning.
#include <algorithm>
#include <chrono>

#include "runtime/clock.h"
#include "runtime/window/sdl_window.h"

namespace zgr::rt::window {
namespace {

using std::chrono::duration_cast;
using std::chrono::microseconds;

// A zero-tick DELAY is one step of an animation. On the old machine each step cost the
// interpreter a few milliseconds; 3 ms a step shows a 48-step slide for 0.15 s, about nine
// frames, instead of jumping to its end, and costs real work between steps nothing.
constexpr microseconds kAnimationStep{3000};

const SteadyClock::duration kTick =
    duration_cast<SteadyClock::duration>(std::chrono::duration<double>(1.0 / kTicksPerSecond));

}  // namespace

void SdlWindow::present_if_due(const DisplayMemory& screen) {
  if (SteadyClock::now() >= next_frame_ && needs_frame(screen)) render(screen);
}

void SdlWindow::idle(const DisplayMemory& screen) {
  present_if_due(screen);
  if (!queue_.empty()) return;  // input came in during a wait: let the program see it
  if (needs_frame(screen)) {
    // A frame waits for its turn: wake for input or then, whichever is first.
    wait_until(next_frame_, screen, true);
    return;
  }
  // Nothing is due: sleep in the X connection until the window has something to say.
  SDL_WaitEvent(nullptr);
  collect_events();
}

void SdlWindow::wait_ticks(int ticks, const DisplayMemory& screen) {
  const SteadyClock::time_point now = SteadyClock::now();
  if (ticks > 0) {
    wait_until(now + ticks * kTick, screen);
    return;
  }
  // Steps follow each other at least kAnimationStep apart; time spent working counts.
  const SteadyClock::time_point step = std::max(now, next_step_);
  wait_until(step, screen);
  next_step_ = step + kAnimationStep;
}

void SdlWindow::present(const DisplayMemory& screen) {
  if (!needs_frame(screen)) return;
  // At most one frame a refresh even here: wait out the rest of the current one.
  if (SteadyClock::now() < next_frame_) wait_until(next_frame_, screen);
  if (needs_frame(screen)) render(screen);
}

void SdlWindow::wait_until(SteadyClock::time_point until, const DisplayMemory& screen,
                           bool stop_on_input) {
  for (;;) {
    present_if_due(screen);
    const SteadyClock::time_point now = SteadyClock::now();
    if (now >= until || (stop_on_input && !queue_.empty())) return;
    const SteadyClock::time_point wake =
        needs_frame(screen) && next_frame_ > now ? std::min(until, next_frame_) : until;
    const auto us = duration_cast<microseconds>(wake - now).count();
    // Blocks in the X connection, so a waiting program costs no processor time.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max<long long>(1, (us + 999) / 1000)));
    collect_events();
  }
}

}  // namespace zgr::rt::window
