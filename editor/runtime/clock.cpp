/*
 * Turns a pause into whole clock ticks for the back end, checking its range before the conversion
 * to int.
 */
#include "clock.h"

#include <cmath>

namespace zgr::rt {

int delay_ticks(double seconds) {
  return static_cast<int>(std::lround(seconds * kTicksPerSecond));
}

void Clock::DELAY(double seconds) {
  if (!(seconds >= 0 && seconds <= 86400)) {  // NaN fails too
    failures_.raise(failure::kBadArgument);
    return;
  }
  backend_.wait_ticks(delay_ticks(seconds), screen_);
}

}  // namespace zgr::rt
