// clock.h -- DELAY: waits whole ticks of the old PC clock, 18.20648193359375 a second, so the
// editor's 0.01 and 0.02 second pauses wait no time at all (they are animation steps).
#pragma once

#include "backend.h"
#include "display_memory.h"
#include "failures.h"

namespace zgr::rt {

inline constexpr double kTicksPerSecond = 18.20648193359375;

// Ticks DELAY waits for a pause of s seconds (0..86400): the nearest whole number.
int delay_ticks(double seconds);

class Clock {
 public:
  Clock(Backend& backend, const DisplayMemory& screen, Failures& failures)
      : backend_(backend), screen_(screen), failures_(failures) {}

  // Waits delay_ticks(seconds) ticks; a pause outside 0..86400 seconds raises failure 5 and
  // waits nothing. A pause of zero ticks still hands the back end one animation step.
  void DELAY(double seconds);

 private:
  Backend& backend_;
  const DisplayMemory& screen_;
  Failures& failures_;
};

}  // namespace zgr::rt
